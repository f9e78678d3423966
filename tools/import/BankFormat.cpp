/*
 * Finds out which of three formats a bank has, by name or from its content, and hands the bytes to
 * that format's reader. Detection stops at the first sign that fits, so the order of its tests
 * decides mixed cases.
 */
#include "tools/import/BankFormat.h"

#include "tools/import/AikenReader.h"
#include "tools/import/BankText.h"
#include "tools/import/GiftReader.h"
#include "tools/import/MoodleXmlReader.h"

#include <algorithm>

std::optional<BankFormat> BankFormatNamed(std::string_view name)
{
    if (name == "aiken") {
        return BankFormat::Aiken;
    }
    if (name == "gift") {
        return BankFormat::Gift;
    }
    if (name == "moodle-xml") {
        return BankFormat::MoodleXml;
    }
    return std::nullopt;
}

std::optional<BankFormat> DetectBankFormat(std::string_view bytes)
{
    const std::vector<std::string_view> lines = SplitBankLines(bytes);
    const auto first = std::find_if(lines.begin(), lines.end(), [](std::string_view line) {
        return !TrimBlanks(line).empty();
    });
    // Only the first line with text counts, and SplitBankLines has already dropped a leading byte
    // order mark that would hide the tag.
    if (first != lines.end()) {
        const std::string_view start = TrimBlanks(*first);
        if (start.starts_with("<?xml") || start.starts_with("<quiz")) {
            return BankFormat::MoodleXml;
        }
    }
    // Must come before the brace test: an Aiken question such as "What does { open?" would
    // otherwise pass for GIFT.
    if (std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
            return TrimBlanks(line).starts_with("ANSWER:");
        })) {
        return BankFormat::Aiken;
    }
    if (bytes.find('{') != std::string_view::npos) {
        return BankFormat::Gift;
    }
    return std::nullopt;
}

BankReading ReadBank(BankFormat format, std::string_view bytes)
{
    switch (format) {
    case BankFormat::Aiken:
        return ReadAiken(bytes);
    case BankFormat::Gift:
        return ReadGift(bytes);
    case BankFormat::MoodleXml:
        return ReadMoodleXml(bytes);
    }
    return {};
}
