#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of an HTML fragment as a reader sees it: tags removed, every named and numeric
// character reference decoded, white space collapsed; <br>, paragraphs, list items and other
// blocks become line breaks ('\n'). UTF-8 in and out.
std::string HtmlToText(std::string_view html);

// The characters (UTF-8) of the named character reference `name`, written with its ";" when it
// has one ("amp;"); nullopt when HTML knows no such name.
std::optional<std::string_view> NamedCharacter(std::string_view name);
