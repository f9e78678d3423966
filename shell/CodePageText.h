#pragma once

#include <QString>
#include <string>

// The exam state keeps text as windows-1252 bytes; windows convert here and nowhere else.
QString FromCodePage(const std::string& bytes);

// Characters the code page lacks become "?".
std::string ToCodePage(const QString& text);
