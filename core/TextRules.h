#pragma once

#include <optional>
#include <string_view>

// The one reading of "text that reads as a number" used everywhere: optional blanks around an
// optional sign, decimal digits with at most one decimal point, an optional exponent. No
// thousands separators, hexadecimal, infinity or NaN.
std::optional<double> ReadNumber(std::string_view text);

// Nearest whole number, a half to the even neighbour (2.5 gives 2, 3.5 gives 4).
double RoundHalfEven(double value);

// A question is shown with check boxes when its ~M text reads as the number 1 or is no number
// at all; any other number gives option buttons.
bool IsMultipleAnswer(std::string_view mode);

// ~M read as a truth value: false for the number 0 and the word False (any letter case), true
// for any other number, the word True, and every other text.
bool ModeCountsAsTrue(std::string_view mode);
