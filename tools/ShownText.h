#pragma once

#include <string>
#include <string_view>

// `text` as a message may show it on a terminal: control characters (C0, DEL and C1) written as
// escapes ("\n", "\t", "\x1b", "\u009b") and bytes that are not UTF-8 as "\xNN", so that a name
// can neither split a line nor reach the terminal as a command.
std::string ShownText(std::string_view text);
