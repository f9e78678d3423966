#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>

// A question's file question number, from the text the loader wrote into its row ("1", "2",
// ...); 0 for text that is no such number, which names no question.
inline std::int32_t FileQuestionNumber(std::string_view number)
{
    std::int32_t value = 0;
    const auto [end, failure] =
        std::from_chars(number.data(), number.data() + number.size(), value);
    return failure == std::errc() && end == number.data() + number.size() && value > 0 ? value : 0;
}
