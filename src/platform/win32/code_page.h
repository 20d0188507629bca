// Conversions between UTF-8 and the system's ANSI code page: what the server link rules take to
// read a link's name and to write a server's check link.
#pragma once
#include <string>
#include <string_view>

namespace tarnel {

// The UTF-8 text in the ANSI code page, each character it lacks as '?'; empty when the system
// refuses the text.
std::string Utf8ToAnsi(std::string_view utf8);

// The ANSI text in UTF-8; empty when the system refuses the text.
std::string AnsiToUtf8(std::string_view ansi);

// True for a byte that begins a two-byte character of the ANSI code page.
bool IsAnsiLeadByte(char byte);

}  // namespace tarnel
