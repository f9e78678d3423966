/*
 * Turns the scrambled bytes of an exam module into plain lines and cuts those lines into their
 * parts. A stored character is the plain one plus ModuleScrambleOffset, while the CR or CR LF
 * between lines stands unscrambled, so lines must be found in the raw bytes: DecodeLineInPlace
 * does both at once, SplitModuleLines only splits. A decoded line then goes through ClassifyLine
 * to SplitQuestionLine or ReadAnswerLine, and the header to ReadHeaderFields and HeaderExamName.
 * No state is kept between calls. The parts cut from a line are views into it, so they last only
 * as long as its buffer.
 */
#include "core/ModuleLines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// Sixteen characters at a time, as one vector register holds them on every common processor;
// comparisons give a mask with a lane of all ones where they hold.
using Chunk = unsigned char __attribute__((vector_size(16)));
using Mask = signed char __attribute__((vector_size(16)));
constexpr size_t ChunkSize = sizeof(Chunk);
constexpr Chunk Lanes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

Chunk LoadChunk(const char* bytes)
{
    Chunk chunk;
    // Copied rather than read through a cast pointer, since a line may start at any address and a
    // Chunk wants 16-byte alignment.
    std::memcpy(&chunk, bytes, ChunkSize);
    return chunk;
}

void StoreChunk(char* bytes, Chunk chunk)
{
    std::memcpy(bytes, &chunk, ChunkSize);
}

Chunk Broadcast(unsigned char c)
{
    return Chunk{} + c;
}

// The first lane that holds, or ChunkSize when none does.
size_t FirstLane(Mask mask)
{
#if defined(__SSE2__)
    // One instruction gathers a bit per lane, where comparing two halves took two branches.
    using Bytes = char __attribute__((vector_size(16)));
    const auto lanes =
        static_cast<unsigned>(__builtin_ia32_pmovmskb128(std::bit_cast<Bytes>(mask)));
    // The extra bit 16 is the answer when no lane holds, and keeps the count within 0 to 16: lanes
    // 5 and 9 give 5, none gives ChunkSize.
    return static_cast<size_t>(std::countr_zero(lanes | (1U << ChunkSize)));
#else
    const auto halves = std::bit_cast<std::array<std::uint64_t, 2>>(mask);
    static_assert(std::endian::native == std::endian::little,
                  "lanes are counted from the low byte");
    if (halves[0] != 0) {
        return static_cast<size_t>(std::countr_zero(halves[0])) / 8;
    }
    // A lane is 8 bits wide, so the bit count divided by 8 is the lane within its half: bit 16 of
    // the second half is lane 8 + 2 = 10.
    return halves[1] != 0 ? 8 + static_cast<size_t>(std::countr_zero(halves[1])) / 8 : ChunkSize;
#endif
}

// 1-based position of the first `tag` in `line`, 0 when absent.
std::int64_t PositionOf(std::string_view line, std::string_view tag)
{
    const size_t found = line.find(tag);
    return found == std::string_view::npos ? 0 : static_cast<std::int64_t>(found) + 1;
}

// The substring from 1-based `start` of `length` characters, clipped to the line.
std::string_view Mid(std::string_view line, std::int64_t start, std::int64_t length)
{
    // Tag positions count from 1 and string_view from 0. A start past the end gives an empty view,
    // and substr clips a length that is too long.
    const auto from = static_cast<size_t>(start - 1);
    if (from >= line.size()) {
        return {};
    }
    return line.substr(from, static_cast<size_t>(length));
}

// Where the value that starts at `from` ends: at the next "~" followed by a capital letter.
size_t HeaderValueEnd(std::string_view fields, size_t from)
{
    for (size_t at = fields.find('~', from); at != std::string_view::npos;
         at = fields.find('~', at + 1)) {
        // A "~" before anything but a capital letter belongs to the value: in "~P70~L90" the value
        // from 2 ends at 4, while "7~0" would run on.
        if (at + 1 < fields.size() && fields[at + 1] >= 'A' && fields[at + 1] <= 'Z') {
            return at;
        }
    }
    return fields.size();
}

// The value of the first `tag` among the header's fields; empty when there is none.
std::string_view HeaderValue(std::string_view fields, std::string_view tag)
{
    // An empty field is none: a later one of the same tag still counts, as the tool relies on
    // when it adds the encoding to a header that has an empty one.
    for (size_t at = fields.find(tag); at != std::string_view::npos;
         at = fields.find(tag, at + tag.size())) {
        const size_t from = at + tag.size();
        // In "~P~P70" the first tag has its value start and end at 2, so it is passed over and the
        // second gives "70".
        if (const size_t end = HeaderValueEnd(fields, from); end > from) {
            return fields.substr(from, end - from);
        }
    }
    return {};
}

// A header number from 1 to `most`, or why the value is none.
std::string ReadHeaderNumber(std::string_view value, int most, std::string_view what,
                             std::int16_t& number)
{
    int read = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), read);
    const bool digitsOnly = !value.empty() && value.front() >= '0' && value.front() <= '9';
    // The whole value must be used up, so "70%" is refused though 70 was read, and a number too
    // large for int sets the error. On refusal `number` keeps what it held; `most` must fit in 16
    // bits for the cast below.
    if (!digitsOnly || error != std::errc() || end != value.data() + value.size() || read < 1 ||
        read > most) {
        return std::string(what) + " must be a whole number from 1 to " + std::to_string(most) +
               ", not \"" + std::string(value) + "\"";
    }
    number = static_cast<std::int16_t>(read);
    return {};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    // The sizes are compared first because equal reads as many characters of `b` as `a` has. Only
    // ASCII letters are folded, whatever the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

// The fields between "!!" and "~Q" of a line whose first "~Q" stands at 1-based `q`.
void ReadFieldsBeforeText(std::string_view line, std::int64_t q, QuestionFields& fields)
{
    if (q < 3) {
        return;
    }
    // In "!!~Kabc~Qtext" the tag stands at q = 8, so 5 characters from index 2 are taken: "~Kabc".
    const std::string_view before = line.substr(2, static_cast<size_t>(q - 3));
    std::string_view* value = nullptr;
    size_t valueStart = 0;
    const auto close = [&](size_t end) {
        // The first value of a field that is not empty wins; a later one of the same tag is
        // dropped. Before the first known tag there is nothing to close.
        if (value != nullptr && value->empty()) {
            *value = before.substr(valueStart, end - valueStart);
        }
    };
    for (size_t at = before.find('~'); at != std::string_view::npos && at + 1 < before.size();
         at = before.find('~', at + 1)) {
        std::string_view* next = nullptr;
        switch (before[at + 1]) {
        case 'K':
            next = &fields.topic;
            break;
        case 'X':
            next = &fields.explanationText;
            break;
        case 'D':
            next = &fields.exhibitDescription;
            break;
        default:
            // An unknown tag does not end the open value: "~Ka~Zb~Xc" gives the topic "a~Zb" and
            // the explanation "c".
            continue;
        }
        close(at);
        value = next;
        valueStart = at + 2;
        ++at;
    }
    close(before.size());
}

} // namespace

bool DecodeInPlace(std::span<char> bytes)
{
    const Chunk offsets = Broadcast(ModuleScrambleOffset);
    size_t i = 0;
    for (; i + ChunkSize <= bytes.size(); i += ChunkSize) {
        const Chunk chunk = LoadChunk(bytes.data() + i);
        // One byte below the offset refuses the whole buffer, since subtracting would wrap it
        // round. The chunks before it are already decoded by then, so a refused buffer is a mix of
        // both forms.
        if (FirstLane(chunk < offsets) != ChunkSize) {
            return false;
        }
        StoreChunk(bytes.data() + i, chunk - offsets);
    }
    for (; i < bytes.size(); ++i) {
        const auto code = static_cast<unsigned char>(bytes[i]);
        if (code < ModuleScrambleOffset) {
            return false;
        }
        bytes[i] = static_cast<char>(code - ModuleScrambleOffset);
    }
    return true;
}

std::optional<DecodedLine> DecodeLineInPlace(std::span<char> bytes)
{
    // Finding the line end, decoding and looking for "~" in one pass reads each character once.
    const Chunk offsets = Broadcast(ModuleScrambleOffset);
    const Chunk crs = Broadcast(CR);
    const Chunk tildes = Broadcast('~');
    Mask tildesSeen{};
    size_t i = 0;
    for (; i + ChunkSize <= bytes.size(); i += ChunkSize) {
        const Chunk chunk = LoadChunk(bytes.data() + i);
        const size_t stop = FirstLane((chunk == crs) | (chunk < offsets));
        // The lanes from the stop on are written back as they were.
        const Mask before = Lanes < Broadcast(static_cast<unsigned char>(stop));
        // Lanes from the stop on subtract 0: with stop 5, lanes 0 to 4 are decoded and 5 to 15
        // stay raw for the next line. With no stop it is 16, and every lane is decoded.
        const Chunk decoded = chunk - (offsets & std::bit_cast<Chunk>(before));
        StoreChunk(bytes.data() + i, decoded);
        // Without the mask, a raw byte of the next line that happens to equal "~" would count as a
        // tilde of this one.
        tildesSeen |= (decoded == tildes) & before;
        if (stop != ChunkSize) {
            // The stopping byte is still raw, so it tells a line end from a character below the
            // offset.
            if (static_cast<unsigned char>(bytes[i + stop]) != CR) {
                return std::nullopt;
            }
            return DecodedLine{i + stop, FirstLane(tildesSeen) != ChunkSize};
        }
    }
    bool tildeSeen = FirstLane(tildesSeen) != ChunkSize;
    for (; i < bytes.size(); ++i) {
        const auto code = static_cast<unsigned char>(bytes[i]);
        if (code == CR) {
            return DecodedLine{i, tildeSeen};
        }
        if (code < ModuleScrambleOffset) {
            return std::nullopt;
        }
        bytes[i] = static_cast<char>(code - ModuleScrambleOffset);
        tildeSeen = tildeSeen || bytes[i] == '~';
    }
    // Bytes that end without a CR are one line too; its length is then the size of the whole span.
    return DecodedLine{bytes.size(), tildeSeen};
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
        // A sum above 255 does not fit a byte, and a raw CR or LF would be taken for part of a
        // line break when the module is read.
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
        // CR LF counts as one break, and an LF with no CR before it splits nothing. Bytes that end
        // in a break give no empty last line: "a", CR, LF, "b", CR is two lines.
        if (start < bytes.size() && bytes[start] == LF) {
            ++start;
        }
    }
    return lines;
}

std::string_view ReplaceLineBreakTags(std::span<char> line)
{
    const std::string_view text(line.data(), line.size());
    size_t found = text.find("~BR");
    if (found == std::string_view::npos) {
        return text;
    }
    // CR LF is shorter than the tag, so the text only ever moves towards the line's start.
    size_t written = found;
    size_t read = found;
    while (found != std::string_view::npos) {
        // Each tag leaves the written text one character further behind the read position, so the
        // search always runs over untouched text. The ranges may overlap, hence memmove. For
        // "a~BRb", CR and LF go to 1 and 2, then "b" moves from 4 to 3, and the view returned is 4
        // long.
        std::memmove(line.data() + written, line.data() + read, found - read);
        written += found - read;
        line[written++] = '\r';
        line[written++] = '\n';
        read = found + 3;
        found = text.find("~BR", read);
    }
    std::memmove(line.data() + written, line.data() + read, line.size() - read);
    written += line.size() - read;
    return {line.data(), written};
}

std::string_view HeaderExamName(std::string_view header)
{
    return Mid(header, PositionOf(header, "~N") + 2, static_cast<std::int64_t>(header.size()));
}

HeaderFieldsRead ReadHeaderFields(std::string_view header)
{
    // Only what stands before the exam name: a name may hold any text.
    const std::string_view fields = header.substr(0, header.find("~N"));
    HeaderFieldsRead read;
    if (const std::string_view value = HeaderValue(fields, "~P"); !value.empty()) {
        read.error = ReadHeaderNumber(value, 100, "pass mark ~P", read.fields.passMark);
    }
    if (const std::string_view value = HeaderValue(fields, "~L");
        !value.empty() && read.error.empty()) {
        read.error =
            ReadHeaderNumber(value, MaxSuggestedTimeLimit, "time limit ~L", read.fields.timeLimit);
    }
    if (const std::string_view value = HeaderValue(fields, "~U");
        !value.empty() && read.error.empty()) {
        if (EqualsIgnoringCase(value, "UTF-8")) {
            read.fields.encoding = TextEncoding::Utf8;
        } else {
            read.error = "encoding ~U must be \"UTF-8\", not \"" + std::string(value) + "\"";
        }
    }
    // One bad field voids them all, so a caller never gets a valid pass mark beside an error about
    // the time limit.
    if (!read.error.empty()) {
        read.fields = {};
    }
    return read;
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
    // One pass over the line's "~" rather than one search from its start per tag.
    TagPositions p;
    for (size_t at = line.find('~'); at != std::string_view::npos && at + 1 < line.size();
         at = line.find('~', at + 1)) {
        std::int64_t* position = nullptr;
        switch (line[at + 1]) {
        case 'Q':
            position = &p.q;
            break;
        case 'M':
            position = &p.m;
            break;
        case 'E':
            position = &p.e;
            break;
        case 'W':
            position = &p.w;
            break;
        case 'A':
            position = &p.a;
            break;
        case 'C':
            position = &p.c;
            break;
        default:
            continue;
        }
        // The first of each tag counts, and 0 still means not found because positions start at 1.
        if (*position == 0) {
            *position = static_cast<std::int64_t>(at) + 1;
        }
    }
    return p;
}

QuestionSplit SplitQuestionLine(std::string_view line)
{
    const TagPositions p = FindTags(line);
    // Checked before the order, so a line with both faults is reported as beyond the limit.
    for (const std::int64_t position : {p.q, p.m, p.e, p.w, p.a, p.c}) {
        if (position > MaxTagPosition) {
            return {QuestionLineError::TagBeyondLimit, {}};
        }
    }
    // The 2 is the width of the tag itself: "!!~Qab~M" has q = 3 and m = 7, so the text is 7 - 3 -
    // 2 = 2 long. Tags side by side give 0, an empty part. A missing tag after "~Q" has position
    // 0, which makes its length negative and is refused as out of order.
    const std::int64_t lengths[] = {p.m - p.q - 2, p.e - p.m - 2, p.w - p.e - 2, p.a - p.w - 2,
                                    p.c - p.a - 2};
    for (const std::int64_t length : lengths) {
        if (length < 0) {
            return {QuestionLineError::TagsOutOfOrder, {}};
        }
    }
    const auto rest = static_cast<std::int64_t>(line.size());
    QuestionSplit split{QuestionLineError::None,
                        {Mid(line, p.q + 2, lengths[0]), Mid(line, p.m + 2, lengths[1]),
                         Mid(line, p.e + 2, lengths[2]), Mid(line, p.w + 2, lengths[3]),
                         Mid(line, p.a + 2, lengths[4]), Mid(line, p.c + 2, rest)}};
    ReadFieldsBeforeText(line, p.q, split.fields);
    return split;
}

bool HoldsFieldsBeforeText(std::string_view line)
{
    // A "~Q" right after "!!" stands at 3, so anything beyond means characters in between, whether
    // or not they form a known field.
    return FindTags(line).q > 3;
}

AnswerLine ReadAnswerLine(std::string_view line)
{
    const bool correct = line.starts_with('+');
    if (correct) {
        // Only one "+" is the mark: "++5" is a correct answer reading "+5".
        line.remove_prefix(1);
    }
    return {line, correct};
}
