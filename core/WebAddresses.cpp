/*
 * Builds the site's page addresses from the site address and aid value held in the exam state, and
 * tests address text. SiteUrl and AidValue must be set before SetWebAddresses derives the sponsor
 * and sign-up addresses, and that must run before WebPageAddress is asked for either. The other
 * pages are put together afresh on each call.
 */
#include "core/WebAddresses.h"

#include "core/ExamState.h"

#include <algorithm>

namespace {

std::string WithAid(const ExamState& state, std::string_view address)
{
    return std::string(address) + "?aid=" + state.AidValue;
}

bool IsSchemeCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

// "scheme://" and at least one character after it; a scheme begins with a letter.
bool HasScheme(std::string_view address)
{
    const size_t end = address.find("://");
    // Refuses an empty scheme and an address that ends right after "://"; past this test the
    // scheme has a first character to look at.
    if (end == 0 || end == std::string_view::npos || end + 3 == address.size()) {
        return false;
    }
    const std::string_view scheme = address.substr(0, end);
    const char first = scheme.front();
    return ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z')) &&
           std::all_of(scheme.begin(), scheme.end(), IsSchemeCharacter);
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view lowerPrefix)
{
    // The size test must come first, as the comparison reads as many characters of the text as the
    // prefix has. Only the text is lowered, so the prefix must already be lowercase.
    return text.size() >= lowerPrefix.size() &&
           std::equal(lowerPrefix.begin(), lowerPrefix.end(), text.begin(), [](char p, char c) {
               return p == (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
           });
}

} // namespace

std::string SiteUrlFromSetting(std::string_view value)
{
    while (value.ends_with('/')) {
        value.remove_suffix(1);
    }
    return std::string(HasScheme(value) ? value : DefaultSiteUrl);
}

bool IsWebAddress(std::string_view address)
{
    return StartsWithIgnoringCase(address, "http://") ||
           StartsWithIgnoringCase(address, "https://");
}

std::string WebPageAddress(const ExamState& state, WebPage page)
{
    switch (page) {
    case WebPage::Home:
        return WithAid(state, state.SiteUrl + "/default.asp");
    case WebPage::About:
        return WithAid(state, state.SiteUrl + "/about.asp");
    case WebPage::Resources:
        return WithAid(state, state.SiteUrl + "/resources.asp");
    case WebPage::BulletinBoard:
        return WithAid(state, state.SiteUrl + "/discussion/discussion.asp");
    case WebPage::Downloads:
        return WithAid(state, state.SiteUrl + "/software.asp");
    case WebPage::Guide:
        return WithAid(state, state.SiteUrl + "/proctora/guide.asp");
    case WebPage::MctsCtecs:
        return WithAid(state, state.SiteUrl + "/images/aid/pg7.asp");
    case WebPage::SponsorInfo:
        // Returned as stored, since SetWebAddresses has already added the aid; the sign-up address
        // is stored without it and gets it here.
        return state.SponsorInfoUrl;
    case WebPage::SignUp:
        return WithAid(state, state.SignUpUrl);
    case WebPage::Site:
        break;
    }
    return state.SiteUrl;
}

void SetWebAddresses(ExamState& state)
{
    // This copy keeps the AidValue of the moment, so a later change to it shows only after another
    // call.
    state.SponsorInfoUrl = WithAid(state, state.SiteUrl + "/sponsor/info.asp");
    state.SignUpUrl = state.SiteUrl + "/signup.asp";
}

std::string ExplanationAddress(const ExamState& state, std::string_view explanation)
{
    return WithAid(state, explanation);
}

std::string ResultsReportPath(const ExamState& state)
{
    return state.AppFolder + "/Results.htm";
}
