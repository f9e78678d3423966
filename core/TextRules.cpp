#include "core/TextRules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// True when `text` is exactly: digits with at most one point (at least one digit), then an
// optional exponent with at least one digit.
bool IsPlainDecimal(std::string_view text)
{
    size_t i = 0;
    int digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        int exponentDigits = 0;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return false;
        }
    }
    return i == text.size();
}

bool EqualsIgnoringCase(std::string_view text, std::string_view word)
{
    if (text.size() != word.size()) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<double> ReadNumber(std::string_view text)
{
    // Nearly every ~M of a module is one digit, and every number column a few: a load or a
    // report reads tens of thousands of them. Up to 15 digits a whole number is exact.
    if (!text.empty() && text.size() <= 15 && std::all_of(text.begin(), text.end(), IsDigit)) {
        std::int64_t value = 0;
        for (const char digit : text) {
            value = value * 10 + (digit - '0');
        }
        return static_cast<double>(value);
    }
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (!IsPlainDecimal(text)) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Still a number, only beyond a double: a negative exponent means it underflowed.
        const size_t exponent = text.find_first_of("eE");
        const bool underflow = exponent != std::string_view::npos && text[exponent + 1] == '-';
        value = underflow ? 0.0 : HUGE_VAL;
    } else if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

double RoundHalfEven(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return std::nearbyint(value);
}

bool IsMultipleAnswer(std::string_view mode)
{
    const std::optional<double> number = ReadNumber(mode);
    return !number || *number == 1.0;
}

bool ModeCountsAsTrue(std::string_view mode)
{
    if (const std::optional<double> number = ReadNumber(mode)) {
        return *number != 0.0;
    }
    return !EqualsIgnoringCase(mode, "false");
}
