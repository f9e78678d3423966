#pragma once

#include "tools/import/BankQuestion.h"

#include <string_view>

// Reads a GIFT bank (UTF-8, any line ends). Multiple choice {=right ~wrong} gives single-answer
// questions; answers weighted "~%50%" with no "=" answer give multiple-answer questions whose
// correct answers are those of positive weight; {T} {TRUE} {F} {FALSE} give "True"/"False".
// Feedback after "#", "//" comment lines and "$CATEGORY:" lines are dropped; the title
// "::...::" becomes the question's title. Positions are the lines where the questions start.
BankReading ReadGift(std::string_view bytes);
