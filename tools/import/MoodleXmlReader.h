#pragma once

#include "tools/import/BankQuestion.h"

#include <string_view>

// Reads a Moodle XML bank. "multichoice" questions (<single> decides the mode; answers of
// positive fraction are correct) and "truefalse" questions are read; "category" entries are no
// questions; every other type is skipped. The first picture (<file encoding="base64">) of the
// question text is the question's picture. Positions are "question N \"name\"", counting
// questions without the categories.
BankReading ReadMoodleXml(std::string_view bytes);
