/*
 * Converts between raw bytes and QString in both directions. Module and program text goes through
 * windows-1252 or UTF-8, and may change on the way: line breaks are rewritten and characters
 * outside the code page are replaced. Paths take a separate route that keeps their bytes:
 * FromFileSystem() walks the path with Utf8SequenceAt() and hides a byte outside valid UTF-8 in a
 * lone surrogate, and ToFileSystem() turns that surrogate back into the byte.
 */
#include "widgets/CodePageText.h"

#include "core/CodePage.h"

#include <QList>

QString FromCodePage(std::string_view bytes)
{
    // One byte makes exactly one UTF-16 unit, so the size is known beforehand. The string starts
    // uninitialized, so the loop has to write every unit.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The cast to unsigned char matters where char is signed: byte 0xE9 would otherwise arrive as
    // -23.
    for (const char byte : bytes) {
        *out++ = QChar(static_cast<char16_t>(Cp1252CodePoint(static_cast<unsigned char>(byte))));
    }
    return text;
}

QString FromModuleText(std::string_view bytes, TextEncoding encoding)
{
    QString text = encoding == TextEncoding::Utf8
                       ? QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()))
                       : FromCodePage(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string ToCodePage(const QString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    // Going through UCS-4 joins surrogate pairs, so a character such as an emoji becomes one "?"
    // and not two.
    for (const char32_t codePoint : text.toUcs4()) {
        const std::optional<unsigned char> byte = Cp1252ByteOf(codePoint);
        bytes += byte ? static_cast<char>(*byte) : '?';
    }
    return bytes;
}

namespace {

// A byte that is no part of valid UTF-8 stands for itself as the lone surrogate U+DC80 to
// U+DCFF, which no valid text holds: a path of any bytes comes back exactly as it was.
constexpr char16_t EscapedByte = 0xDC00;

// The length of the valid UTF-8 sequence at bytes[at], or 0.
std::size_t Utf8SequenceAt(const std::string& bytes, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // Leads 0x80 to 0xC1 are continuation bytes or start overlong two-byte forms, and those from
    // 0xF5 would pass U+10FFFF, so they get length 0.
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // A sequence cut off by the end of the path is refused here, before the loop below reads its
    // missing bytes.
    if (length == 0 || at + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(bytes[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // Overlong forms, surrogates and code points past U+10FFFF are invalid too.
    const auto second = static_cast<unsigned char>(bytes[at + 1 < bytes.size() ? at + 1 : at]);
    // The second byte settles it: E0 9F would encode less than U+0800, ED A0 a surrogate, F0 8F
    // less than U+10000, and F4 90 more than U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

} // namespace

QString FromFileSystem(const std::string& path)
{
    QString text;
    text.reserve(static_cast<qsizetype>(path.size()));
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t length = Utf8SequenceAt(path, at);
        if (length == 0) {
            // Byte 0xE9 becomes U+DCE9. Bytes below 0x80 never get here, as they are sequences of
            // length 1.
            text +=
                QChar(static_cast<char16_t>(EscapedByte + static_cast<unsigned char>(path[at])));
            ++at;
            continue;
        }
        text += QString::fromUtf8(path.data() + at, static_cast<qsizetype>(length));
        at += length;
    }
    return text;
}

std::string ToFileSystem(const QString& path)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype at = 0; at < path.size(); ++at) {
        const char16_t unit = path[at].unicode();
        // U+DCE9 gives byte 0xE9 back. The range starts at 0x80 because ASCII bytes are never
        // escaped.
        const bool escaped = unit >= EscapedByte + 0x80 && unit <= EscapedByte + 0xFF &&
                             (at == 0 || !path[at - 1].isHighSurrogate());
        if (escaped) {
            bytes += static_cast<char>(unit - EscapedByte);
            continue;
        }
        // A high surrogate is taken together with the unit after it, since the two halves make one
        // UTF-8 sequence and cannot be encoded apart.
        const qsizetype length = path[at].isHighSurrogate() && at + 1 < path.size() ? 2 : 1;
        bytes += QStringView(path).mid(at, length).toUtf8().toStdString();
        at += length - 1;
    }
    return bytes;
}
