#pragma once

#include "core/CodePage.h"

#include <QString>
#include <string>
#include <string_view>

// The exam state keeps text as the module holds it; windows convert here and nowhere else.

// A module's text for display, in the module's encoding, its CR LF line breaks as Qt's.
QString FromModuleText(std::string_view bytes, TextEncoding encoding);

// The program's own windows-1252 texts (messages, the site's address).
QString FromCodePage(std::string_view bytes);

// Characters the code page lacks become "?".
std::string ToCodePage(const QString& text);

// Paths in the exam state are the file system's bytes, not code page text. UTF-8 as text; any
// other byte kept so that ToFileSystem gives it back, and shown as a replacement character.
QString FromFileSystem(const std::string& path);
std::string ToFileSystem(const QString& path);
