/*
 * Words the messages shown when a module is refused or fails to load, from a site address and a
 * LoadResult that the caller passes in.
 */
#include "core/LoadMessages.h"

namespace {

std::string_view WithoutScheme(std::string_view address)
{
    // The 3 skips "://" itself. An address without a scheme comes back whole, and a path after the
    // host is kept.
    const size_t scheme = address.find("://");
    return scheme == std::string_view::npos ? address : address.substr(scheme + 3);
}

} // namespace

std::string FileCorruptMessage(std::string_view siteUrl)
{
    return "File Corrupt - Please download this exam from " + std::string(siteUrl) + "/downloads";
}

std::string UnexpectedFailureMessage(std::string_view siteUrl)
{
    return "An unexpected exception has occurred.\r\nPlease try again.\r\n\r\nIf this problem "
           "persists, please contact Corvanta through " +
           std::string(WithoutScheme(siteUrl)) + " and report the following number and message...";
}

std::string FailureDetailsMessage(const LoadResult& result, std::string_view lineBreak)
{
    return "Error Number: " + std::to_string(static_cast<int>(result.failure)) +
           std::string(lineBreak) + "Description: " + result.description;
}
