#pragma once

#include "tools/import/BankQuestion.h"

#include <string_view>

// Reads an Aiken bank (UTF-8, any line ends): a question of one or more lines, options "A)" or
// "A." to "Z.", and "ANSWER: X". Every question has one correct answer. Positions are the lines
// where the questions start.
BankReading ReadAiken(std::string_view bytes);
