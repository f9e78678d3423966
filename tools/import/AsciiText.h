#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Letter case of the ASCII letters only, as markup and file names compare it in any locale.

// With the letters A to Z in lower case.
std::string LowerCase(std::string_view text);

// Position of the first `lowerNeedle` (in lower case) from `from` on, whatever the case of the
// letters of `text`; npos when none. Nothing is copied.
std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerNeedle,
                             std::size_t from = 0);
