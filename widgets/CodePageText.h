#pragma once

#include <QString>
#include <string>
#include <string_view>

// The exam state keeps text as windows-1252 bytes; windows convert here and nowhere else.
QString FromCodePage(std::string_view bytes);

// Characters the code page lacks become "?".
std::string ToCodePage(const QString& text);

// Paths in the exam state are the file system's bytes, not code page text.
QString FromFileSystem(const std::string& path);
std::string ToFileSystem(const QString& path);
