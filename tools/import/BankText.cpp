/*
 * Holds the line, blank and topic handling that the bank readers share. SplitBankLines and
 * TrimBlanks return views into their argument and copy no text, so the caller must keep those
 * bytes alive; the other functions build or extend strings.
 */
#include "tools/import/BankText.h"

#include "tools/import/HtmlText.h"

#include <algorithm>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Blanks = " \t\r\n\f\v";

} // namespace

std::vector<std::string_view> SplitBankLines(std::string_view bytes)
{
    if (bytes.starts_with(ByteOrderMark)) {
        bytes.remove_prefix(ByteOrderMark.size());
    }
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // A line end that closes the input adds no empty last line: "a\r\nb\n" gives "a" and "b".
    while (start < bytes.size()) {
        const std::size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
        // CR LF is one line end; without this step each pair would add an empty line and shift the
        // line numbers.
        if (bytes[end] == '\r' && start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    return lines;
}

std::string_view TrimBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

std::string PlainText(std::string_view text, TextFormat format)
{
    if (format == TextFormat::Html) {
        return HtmlToText(text);
    }
    return std::string(TrimBlanks(text));
}

void AddFeedbackLines(std::string& explanation, const std::vector<std::string>& lines)
{
    for (const std::string& line : lines) {
        explanation += (explanation.empty() ? "" : "\n") + line;
    }
}

std::string CategoryTopic(std::string_view path)
{
    std::string topic;
    std::size_t start = 0;
    // The last level ends at the path's size, and the step past it ends the loop. Empty levels
    // vanish: "Networking// IP" gives "Networking/IP".
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view level = TrimBlanks(path.substr(start, end - start));
        if (!level.empty() && level != "$course$" && level != "$system$" && level != "top") {
            topic += (topic.empty() ? "" : "/") + std::string(level);
        }
        start = end + 1;
    }
    return topic;
}
