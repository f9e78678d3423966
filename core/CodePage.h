#pragma once

#include <optional>
#include <string>
#include <string_view>

// windows-1252 bytes to UTF-8. The five codes the code page leaves undefined map to the C1
// control with the same number, as Qt's decoder does.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to windows-1252 bytes; nullopt when the text holds a character the code page lacks or is
// not valid UTF-8.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);
