// The one place where the program's UTF-8 meets the system's texts: UTF-16 for the W calls, and
// the ANSI code page for what older files and Quake hold.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/text/ansi_code_page.h"

namespace tarnel {

// The UTF-8 text in UTF-16 for a W call; a text that is not well-formed UTF-8 comes out empty,
// which every call refuses.
std::wstring Wide(std::string_view utf8);

// A W call's text in UTF-8; a text with an unpaired surrogate comes out empty.
std::string Utf8(std::wstring_view wide);

// The system's ANSI code page, without best fit: a full-width quote or semicolon never comes out
// as '"' or ';'.
class Win32CodePage : public AnsiCodePage {
public:
    std::optional<std::string> Encode(std::string_view utf8) const override;
    std::string Decode(std::string_view ansi) const override;
    bool DoubleByte() const override;
    std::optional<std::string> DecodeExactly(std::string_view ansi) const override;
};

// True for a byte that begins a two-byte character of the ANSI code page.
bool IsAnsiLeadByte(char byte);

}  // namespace tarnel
