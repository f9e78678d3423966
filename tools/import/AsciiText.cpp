/*
 * Folds A to Z by plain character arithmetic, leaving other bytes, such as those of longer UTF-8
 * sequences, as they are.
 */
#include "tools/import/AsciiText.h"

namespace {

char LowerLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = LowerLetter(c);
    }
    return lower;
}

std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerNeedle, std::size_t from)
{
    if (lowerNeedle.empty()) {
        return from <= text.size() ? from : std::string_view::npos;
    }
    // The needle's length is added here, not subtracted from the text's size, which would wrap
    // around for a needle longer than the text.
    for (std::size_t at = from; at + lowerNeedle.size() <= text.size(); ++at) {
        std::size_t matched = 0;
        while (matched < lowerNeedle.size() &&
               LowerLetter(text[at + matched]) == lowerNeedle[matched]) {
            ++matched;
        }
        if (matched == lowerNeedle.size()) {
            return at;
        }
    }
    return std::string_view::npos;
}
