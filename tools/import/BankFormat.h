#pragma once

#include "tools/import/BankQuestion.h"

#include <optional>
#include <string_view>

enum class BankFormat
{
    Aiken,
    Gift,
    MoodleXml
};

// The format of an --from value: "aiken", "gift" or "moodle-xml".
std::optional<BankFormat> BankFormatNamed(std::string_view name);

// The format a bank's content shows: XML with a <quiz>, "ANSWER:" lines, or a GIFT answer block
// "{"; nullopt when it shows none of them.
std::optional<BankFormat> DetectBankFormat(std::string_view bytes);

// Reads a bank in `format`.
BankReading ReadBank(BankFormat format, std::string_view bytes);
