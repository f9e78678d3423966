#include "core/ModuleLines.h"

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// 1-based position of the first `tag` in `line`, 0 when absent.
std::int64_t PositionOf(std::string_view line, std::string_view tag)
{
    const size_t found = line.find(tag);
    return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

// The substring from 1-based `start` of `length` characters, clipped to the line.
std::string_view Mid(std::string_view line, std::int64_t start, std::int64_t length)
{
    const auto from = static_cast<size_t>(start - 1);
    if (from >= line.size()) {
        return {};
    }
    return line.substr(from, static_cast<size_t>(length));
}

} // namespace

bool DecodeInPlace(std::span<char> bytes)
{
    for (char& c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code < ModuleScrambleOffset) {
            return false;
        }
        c = static_cast<char>(code - ModuleScrambleOffset);
    }
    return true;
}

std::optional<std::string> DecodeLine(std::string_view raw)
{
    std::string plain(raw);
    if (!DecodeInPlace(plain)) {
        return std::nullopt;
    }
    return plain;
}

std::optional<std::string> EncodeLine(std::string_view plain)
{
    std::string raw(plain.size(), '\0');
    for (size_t i = 0; i < plain.size(); ++i) {
        const unsigned code = static_cast<unsigned char>(plain[i]) + ModuleScrambleOffset;
        if (code > 255 || code == static_cast<unsigned>(CR) || code == static_cast<unsigned>(LF)) {
            return std::nullopt;
        }
        raw[i] = static_cast<char>(code);
    }
    return raw;
}

std::vector<std::string_view> SplitModuleLines(std::string_view bytes)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t cr = bytes.find(CR, start);
        if (cr == std::string_view::npos) {
            lines.push_back(bytes.substr(start));
            break;
        }
        lines.push_back(bytes.substr(start, cr - start));
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == LF) {
            ++start;
        }
    }
    return lines;
}

std::string ReplaceLineBreakTags(std::string_view line)
{
    std::string out;
    out.reserve(line.size());
    size_t start = 0;
    for (size_t found; (found = line.find("~BR", start)) != std::string_view::npos;
         start = found + 3) {
        out.append(line.substr(start, found - start));
        out += "\r\n";
    }
    out.append(line.substr(start));
    return out;
}

std::string_view HeaderExamName(std::string_view header)
{
    return Mid(header, PositionOf(header, "~N") + 2, static_cast<std::int64_t>(header.size()));
}

LineKind ClassifyLine(std::string_view line)
{
    if (line.starts_with("/**")) {
        return LineKind::End;
    }
    return line.starts_with("!!") ? LineKind::Question : LineKind::Answer;
}

TagPositions FindTags(std::string_view line)
{
    return {PositionOf(line, "~Q"), PositionOf(line, "~M"), PositionOf(line, "~E"),
            PositionOf(line, "~W"), PositionOf(line, "~A"), PositionOf(line, "~C")};
}

QuestionSplit SplitQuestionLine(std::string_view line)
{
    const TagPositions p = FindTags(line);
    for (const std::int64_t position : {p.q, p.m, p.e, p.w, p.a, p.c}) {
        if (position > MaxTagPosition) {
            return {QuestionLineError::TagBeyondLimit, {}};
        }
    }
    const std::int64_t lengths[] = {p.m - p.q - 2, p.e - p.m - 2, p.w - p.e - 2, p.a - p.w - 2,
                                    p.c - p.a - 2};
    for (const std::int64_t length : lengths) {
        if (length < 0) {
            return {QuestionLineError::TagsOutOfOrder, {}};
        }
    }
    const auto rest = static_cast<std::int64_t>(line.size());
    return {QuestionLineError::None,
            {Mid(line, p.q + 2, lengths[0]), Mid(line, p.m + 2, lengths[1]),
             Mid(line, p.e + 2, lengths[2]), Mid(line, p.w + 2, lengths[3]),
             Mid(line, p.a + 2, lengths[4]), Mid(line, p.c + 2, rest)}};
}

AnswerRow ReadAnswerLine(std::string_view line, std::string questionNumber)
{
    const bool correct = line.starts_with('+');
    if (correct) {
        line.remove_prefix(1);
    }
    return {std::move(questionNumber), std::string(line), correct ? "1" : "0"};
}
