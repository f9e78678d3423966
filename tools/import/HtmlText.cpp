#include "tools/import/HtmlText.h"

#include "core/CodePage.h"
#include "tools/import/AsciiText.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

namespace {

struct Entity
{
    std::string_view name;
    std::string_view characters;
};

constexpr Entity Entities[] = {
#include "tools/import/HtmlEntities.inc"
};

// The longest name HTML reads without its ";".
constexpr std::size_t LongestLegacyName = [] {
    std::size_t longest = 0;
    for (const Entity& entity : Entities) {
        if (!entity.name.ends_with(';')) {
            longest = std::max(longest, entity.name.size());
        }
    }
    return longest;
}();

// Elements that stand on lines of their own.
constexpr std::string_view BlockElements[] = {
    "address", "article",  "aside",      "blockquote", "caption", "dd",    "div", "dl",
    "dt",      "fieldset", "figcaption", "figure",     "footer",  "form",  "h1",  "h2",
    "h3",      "h4",       "h5",         "h6",         "header",  "hr",    "li",  "main",
    "nav",     "ol",       "p",          "pre",        "section", "table", "tr"};

// Elements whose content is no text.
constexpr std::string_view HiddenElements[] = {"head", "script", "style", "title"};

template <std::size_t N> bool IsOneOf(std::string_view name, const std::string_view (&list)[N])
{
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

bool IsHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiAlnum(char c)
{
    return IsAsciiAlpha(c) || (c >= '0' && c <= '9');
}

// Collects text the way a browser lays it out: runs of white space become one space, blocks
// start on a new line, and nothing blank is left at either end.
class TextCollector
{
public:
    void AddText(std::string_view text)
    {
        for (const char c : text) {
            if (IsHtmlSpace(c) && preformatted_ == 0) {
                space_ = true;
            } else if (c == '\n') {
                LineBreak();
            } else if (c != '\r') { // CR LF in preformatted text: its LF makes the break
                Flush();
                text_ += c;
            }
        }
    }
    // A <br>: always one more line.
    void LineBreak()
    {
        if (!text_.empty()) {
            ++breaks_;
        }
    }
    // The edge of a block: a new line unless one is already due.
    void BlockEdge()
    {
        if (!text_.empty() && breaks_ == 0) {
            breaks_ = 1;
        }
    }
    void EnterPreformatted() { ++preformatted_; }
    void LeavePreformatted()
    {
        if (preformatted_ > 0) {
            --preformatted_;
        }
    }
    std::string Take() { return std::move(text_); }

private:
    void Flush()
    {
        if (breaks_ > 0) {
            text_.append(static_cast<std::size_t>(breaks_), '\n');
        } else if (space_ && !text_.empty()) {
            text_ += ' ';
        }
        breaks_ = 0;
        space_ = false;
    }

    std::string text_;
    int breaks_ = 0;
    bool space_ = false;
    int preformatted_ = 0;
};

// The character of the numeric reference `number`, as HTML reads it.
std::string NumericCharacter(std::uint32_t number)
{
    std::string characters;
    if (number == 0) {
        AppendUtf8(characters, 0xFFFD);
    } else if (number >= 0x80 && number <= 0x9F) {
        // HTML reads these as the windows-1252 characters a page meant by them.
        characters = Cp1252ToUtf8(std::string(1, static_cast<char>(number)));
    } else {
        AppendUtf8(characters, number);
    }
    return characters;
}

// Decodes the character reference at `html[at]` ('&'); returns its characters and advances
// `at` past it, or returns "&" and moves on by one when it is none.
std::string CharacterReference(std::string_view html, std::size_t& at)
{
    std::size_t end = at + 1;
    if (end < html.size() && html[end] == '#') {
        ++end;
        const bool hex = end < html.size() && (html[end] == 'x' || html[end] == 'X');
        end += hex ? 1 : 0;
        const std::size_t digitsStart = end;
        std::uint32_t number = 0;
        while (end < html.size() && (hex ? std::isxdigit(static_cast<unsigned char>(html[end]))
                                         : std::isdigit(static_cast<unsigned char>(html[end])))) {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(html[end])));
            const std::uint32_t digit = c >= 'a' ? static_cast<std::uint32_t>(c - 'a' + 10)
                                                 : static_cast<std::uint32_t>(c - '0');
            // Anything past U+10FFFF is replaced anyway; stop counting before it overflows.
            number = std::min<std::uint32_t>(number * (hex ? 16 : 10) + digit, 0x110000);
            ++end;
        }
        if (end == digitsStart) {
            ++at;
            return "&";
        }
        if (end < html.size() && html[end] == ';') {
            ++end;
        }
        at = end;
        return NumericCharacter(number);
    }
    while (end < html.size() && IsAsciiAlnum(html[end])) {
        ++end;
    }
    if (end < html.size() && html[end] == ';') {
        if (const auto characters = NamedCharacter(html.substr(at + 1, end - at))) {
            at = end + 1;
            return std::string(*characters);
        }
    }
    // The legacy forms without ";": the longest one the name begins with ("&copy2023").
    const std::string_view name = html.substr(at + 1, end - at - 1);
    for (std::size_t length = std::min(name.size(), LongestLegacyName); length > 0; --length) {
        const auto characters = NamedCharacter(name.substr(0, length));
        if (characters) {
            at += 1 + length;
            return std::string(*characters);
        }
    }
    ++at;
    return "&";
}

// The end of each tag that may start at a '<', past its '>'; quoted attribute values may hold
// '>', and npos stands for a tag that is not closed. Found in one pass from the end: a scan from
// every '<' on its own would read an unclosed tail again for each of them.
class TagEnds
{
public:
    explicit TagEnds(std::string_view html)
    {
        // Where a scan from just past `i` ends: outside quotes, inside "..." and inside '...'.
        std::size_t plain = std::string_view::npos;
        std::size_t inDouble = std::string_view::npos;
        std::size_t inSingle = std::string_view::npos;
        for (std::size_t i = html.size(); i-- > 0;) {
            const char c = html[i];
            if (c == '<') {
                ends_.push_back({i, plain});
            }
            const std::size_t nextPlain = c == '>'    ? i + 1
                                          : c == '"'  ? inDouble
                                          : c == '\'' ? inSingle
                                                      : plain;
            inDouble = c == '"' ? plain : inDouble;
            inSingle = c == '\'' ? plain : inSingle;
            plain = nextPlain;
        }
        std::reverse(ends_.begin(), ends_.end());
    }

    // The end of the tag at `at` ('<'); asked in increasing order of `at`.
    std::size_t At(std::size_t at)
    {
        while (next_ < ends_.size() && ends_[next_].start < at) {
            ++next_;
        }
        return next_ < ends_.size() && ends_[next_].start == at ? ends_[next_].end
                                                                : std::string_view::npos;
    }

private:
    struct Tag
    {
        std::size_t start;
        std::size_t end;
    };
    std::vector<Tag> ends_;
    std::size_t next_ = 0;
};

} // namespace

std::optional<std::string_view> NamedCharacter(std::string_view name)
{
    const auto found = std::lower_bound(
        std::begin(Entities), std::end(Entities), name,
        [](const Entity& entity, std::string_view key) { return entity.name < key; });
    if (found == std::end(Entities) || found->name != name) {
        return std::nullopt;
    }
    return found->characters;
}

std::string HtmlToText(std::string_view html)
{
    TextCollector text;
    TagEnds tagEnds(html);
    std::size_t at = 0;
    while (at < html.size()) {
        const char c = html[at];
        if (c == '&') {
            text.AddText(CharacterReference(html, at));
            continue;
        }
        const char next = at + 1 < html.size() ? html[at + 1] : '\0';
        const bool startsTag =
            c == '<' && (IsAsciiAlpha(next) || next == '/' || next == '!' || next == '?');
        if (!startsTag) {
            text.AddText(html.substr(at, 1));
            ++at;
            continue;
        }
        if (html.substr(at).starts_with("<!--")) {
            const std::size_t close = html.find("-->", at + 4);
            at = close == std::string_view::npos ? html.size() : close + 3;
            continue;
        }
        const std::size_t end = tagEnds.At(at);
        if (end == std::string_view::npos) {
            // An unclosed tag is no tag: what follows is text.
            text.AddText(html.substr(at, 1));
            ++at;
            continue;
        }
        const bool closing = next == '/';
        std::size_t nameEnd = at + (closing ? 2 : 1);
        while (nameEnd < end && IsAsciiAlnum(html[nameEnd])) {
            ++nameEnd;
        }
        const std::string name =
            LowerCase(html.substr(at + (closing ? 2 : 1), nameEnd - at - (closing ? 2 : 1)));
        at = end;
        if (name == "br") {
            text.LineBreak();
        } else if (IsOneOf(name, BlockElements)) {
            text.BlockEdge();
            if (name == "pre") {
                if (closing) {
                    text.LeavePreformatted();
                } else {
                    text.EnterPreformatted();
                }
            }
        } else if (name == "td" || name == "th") {
            text.AddText(" ");
        } else if (!closing && IsOneOf(name, HiddenElements)) {
            const std::size_t found = FindIgnoringCase(html, "</" + name, at);
            if (found == std::string_view::npos) {
                at = html.size();
            } else {
                const std::size_t closeEnd = tagEnds.At(found);
                at = closeEnd == std::string_view::npos ? html.size() : closeEnd;
            }
        }
    }
    return text.Take();
}
