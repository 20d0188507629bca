// How a text is kept in the INI files, which older runs wrote in the ANSI code page.
#pragma once
#include <string>
#include <string_view>

#include "core/ansi_code_page.h"

namespace tarnel {

// Begins a stored text that is UTF-8 with '%' and every byte above 127 written as %XX. ASCII
// throughout, so it reads back whole in every code page; no ANSI text an older run stored is
// likely to begin so.
inline constexpr std::string_view kUtf8ProfileMark = "?utf-8?";

// The text's stored form: its ANSI bytes, as older runs stored it, when every character fits the
// code page; else the marked form, which a text that begins with the mark takes too.
std::string StoredProfileText(std::string_view utf8, const AnsiCodePage& codePage);

// The stored form read back into UTF-8; a marked form that is not sound is read as ANSI.
std::string ProfileTextRead(std::string_view stored, const AnsiCodePage& codePage);

}  // namespace tarnel
