/*
 * Converts exam modules between readable UTF-8 text and scrambled bytes, line by line, stopping at
 * the first line it must refuse. Towards a module, the whole text and then its header settle one
 * encoding before any line is encoded; towards text, the decoded header settles it for every line.
 * Both directions pass each line through EncodeTextLine, so decoding refuses text that this step
 * would not take back. A fault is returned as a message with no bytes, and the code that counts
 * the lines adds the line number.
 */
#include "tools/ModuleText.h"

#include "core/CodePage.h"
#include "core/ModuleLines.h"
#include "core/ModuleReader.h"
#include "tools/StoredCharacters.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <span>

namespace {

std::string LineError(std::size_t number, const std::string& what)
{
    return "line " + std::to_string(number) + ": " + what;
}

// Pads to two digits, so 9 gives 0x09; a 64-bit value needs at most 19 characters with the closing
// zero.
std::string Hex(std::size_t value)
{
    char hex[24];
    std::snprintf(hex, sizeof hex, "0x%02zX", value);
    return hex;
}

} // namespace

// Tests and stores one character at a time, and scrambles the line only when all of them fit. The
// error carries no line number, so callers wrap it in LineError.
ConversionResult EncodeTextLine(std::string_view utf8, std::size_t offset, TextEncoding encoding)
{
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(utf8, at);
        if (!one) {
            return {"not UTF-8 at byte offset " + Hex(offset + at) + " of the file", {}};
        }
        const std::string_view character = utf8.substr(at, one->length);
        const StoredCharacter stored = StoreCharacter(one->codePoint);
        // UTF-8 stores every character but the controls: its bytes never pass the raised range.
        const bool fits =
            stored.fault == StorageFault::None ||
            (encoding == TextEncoding::Utf8 && stored.fault != StorageFault::ControlCharacter);
        if (!fits) {
            return {DescribeCharacter(character, one->codePoint) +
                        std::string(StorageFaultText(stored.fault)),
                    {}};
        }
        // UTF-8 keeps the character's own bytes. `stored.byte` is used only for windows-1252,
        // where the test above lets through nothing but StorageFault::None.
        if (encoding == TextEncoding::Utf8) {
            text += character;
        } else {
            text += static_cast<char>(stored.byte);
        }
        at += one->length;
    }
    return {{}, EncodeLine(text).value_or(std::string())};
}

namespace {

// Whether plain text holds a character a windows-1252 module cannot store but a UTF-8 one can.
bool NeedsUtf8(std::string_view plain)
{
    for (std::size_t at = 0; at < plain.size();) {
        const std::optional<Utf8Char> one = Utf8CharAt(plain, at);
        if (!one) {
            ++at; // refused with its place when its line is encoded
            continue;
        }
        // A control character does not ask for UTF-8, since EncodeTextLine refuses it in either
        // encoding.
        const StorageFault fault = StoreCharacter(one->codePoint).fault;
        if (fault == StorageFault::NotInCodePage || fault == StorageFault::NotStorable) {
            return true;
        }
        at += one->length;
    }
    return false;
}

constexpr std::string_view Utf8Field = "~UUTF-8";

// The first line of plain text, as a module of `encoding` holds it: a UTF-8 module's header says
// so before its exam name. Its fields are read as a load reads them.
ConversionResult HeaderOfEncoding(std::string_view header, TextEncoding& encoding)
{
    const HeaderFieldsRead fields = ReadHeaderFields(header);
    if (!fields.error.empty()) {
        return {LineError(1, "the header's " + fields.error), {}};
    }
    if (fields.fields.encoding == TextEncoding::Utf8) {
        encoding = TextEncoding::Utf8;
    }
    // A header that already names UTF-8 stays as it is, so the field is not written twice.
    if (encoding == TextEncoding::Windows1252 || fields.fields.encoding == TextEncoding::Utf8) {
        return {{}, std::string(header)};
    }
    const std::size_t name = header.find("~N");
    if (name == std::string_view::npos) {
        return {LineError(1, "a UTF-8 module's header needs \"~N\" before the exam name, for " +
                                 std::string(Utf8Field) + " to stand before it"),
                {}};
    }
    // For example, "**~V1~NExam" becomes "**~V1~UUTF-8~NExam".
    return {{},
            std::string(header.substr(0, name)) + std::string(Utf8Field) +
                std::string(header.substr(name))};
}

} // namespace

ConversionResult PlainToModule(std::string_view plain, bool utf8)
{
    TextEncoding encoding =
        utf8 || NeedsUtf8(plain) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    std::string module;
    // Leaves a sixteenth over for added carriage returns and the header field; this is only a
    // capacity, and longer results still grow.
    module.reserve(std::min(plain.size() + plain.size() / 16, MaxModuleBytes));
    std::size_t number = 0;
    std::size_t start = 0;
    // A final line feed leaves `start` at the end of the text, so no empty line is added after it;
    // empty text gives an empty module.
    while (start < plain.size()) {
        ++number;
        const std::size_t end = plain.find('\n', start);
        std::string_view line = plain.substr(start, end == plain.npos ? plain.npos : end - start);
        // Only a CR directly before a line feed belongs to the line end. One that ends the text
        // without a line feed stays in the line and is refused below.
        if (end != plain.npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.find('\r') != line.npos) {
            return {LineError(number, "a carriage return inside the line; write line breaks in a "
                                      "text as ~BR"),
                    {}};
        }
        // Declared outside the block because `line` becomes a view of it and is still read when
        // the line is encoded.
        std::string header;
        if (number == 1) {
            ConversionResult first = HeaderOfEncoding(line, encoding);
            if (!first.error.empty()) {
                return first;
            }
            header = std::move(first.bytes);
            line = header;
        }
        ConversionResult encoded = EncodeTextLine(line, start, encoding);
        if (!encoded.error.empty()) {
            return {LineError(number, encoded.error), {}};
        }
        module += encoded.bytes;
        // A last line without a line feed gets no CR LF either, which keeps the presence of a
        // final line end.
        if (end != plain.npos) {
            module += "\r\n";
        }
        // A module the program would refuse unread is never written.
        if (module.size() > MaxModuleBytes) {
            return {LineError(number, "the module grows past " + std::to_string(MaxModuleBytes) +
                                          " bytes, the largest the program loads"),
                    {}};
        }
        if (end == plain.npos) {
            break;
        }
        start = end + 1;
    }
    return {{}, std::move(module)};
}

namespace {

// Works on any source whose Arrived() gives the bytes so far and whose ReadMore() tells whether
// more came. `start` and `end` are positions rather than pointers, so they stay valid while the
// bytes grow.
template <typename Source> ConversionResult PlainOf(Source& source)
{
    std::string plain;
    TextEncoding encoding = TextEncoding::Windows1252;
    std::size_t start = 0;
    for (std::size_t number = 1;; ++number) {
        // Reached with nothing left after a complete line, or at once for an empty source, which
        // gives empty text.
        if (start == source.Arrived().size() && !source.ReadMore()) {
            return {{}, std::move(plain)};
        }
        // The line's end, and the byte after it that tells CR LF from a CR alone.
        std::size_t end = start;
        for (;;) {
            // Taken anew on each pass so that its size includes what ReadMore added; `end` keeps
            // its place, so scanned bytes are not scanned again.
            const std::span<const char> bytes = source.Arrived();
            while (end < bytes.size() && bytes[end] != '\r' &&
                   static_cast<unsigned char>(bytes[end]) >= ModuleScrambleOffset) {
                ++end;
            }
            if (end < bytes.size() && bytes[end] != '\r') {
                return {LineError(number, "the character code " +
                                              Hex(static_cast<unsigned char>(bytes[end])) +
                                              " cannot be decoded"),
                        {}};
            }
            // With a CR as the last byte so far, one more read is needed to see whether a line
            // feed follows; with no line end yet, the scan resumes in the new bytes.
            if (end + 1 < bytes.size() || !source.ReadMore()) {
                break;
            }
        }
        const std::span<const char> bytes = source.Arrived();
        const std::string_view raw(bytes.data() + start, end - start);
        const std::string decoded = DecodeLine(raw).value_or(std::string());
        // The encoding must be known before the conversion below, because it applies to the header
        // line too.
        if (number == 1) {
            const HeaderFieldsRead fields = ReadHeaderFields(decoded);
            if (!fields.error.empty()) {
                return {LineError(1, "the header's " + fields.error), {}};
            }
            encoding = fields.fields.encoding;
        }
        const std::string text = encoding == TextEncoding::Utf8 ? decoded : Cp1252ToUtf8(decoded);
        // A UTF-8 line's decoded bytes stand where its raw ones do.
        const ConversionResult again =
            EncodeTextLine(text, encoding == TextEncoding::Utf8 ? start : 0, encoding);
        if (!again.error.empty()) {
            return {LineError(number, "decodes to text that encode refuses: " + again.error), {}};
        }
        plain += text;
        // The module ends without a line end, so the text gets none and encoding it will not add
        // one.
        if (end == bytes.size()) {
            return {{}, std::move(plain)};
        }
        if (end + 1 == bytes.size() || bytes[end + 1] != '\n') {
            return {LineError(number, "ends with a CR alone, which encode would write as CR LF"),
                    {}};
        }
        plain += '\n';
        // Steps over CR and LF: in a line of two bytes starting at 0, the CR is at 2 and the next
        // line starts at 4.
        start = end + 2;
    }
}

} // namespace

// PlainOf takes a false ReadMore as the end of the module, so the caller must check the reader's
// own result before using the text.
ConversionResult ModuleToPlain(FileReader& file)
{
    return PlainOf(file);
}

ConversionResult ModuleToPlain(WholeBytes& bytes)
{
    return PlainOf(bytes);
}
