// How a text is kept in the INI files, which older runs wrote in the ANSI code page.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/text/ansi_code_page.h"

namespace tarnel {

// Begins a stored text that is UTF-8 with '%' and every byte above 127 written as %XX. ASCII
// throughout, so it reads back whole in every code page; no ANSI text an older run stored is
// likely to begin so.
inline constexpr std::string_view kUtf8ProfileMark = "?utf-8?";

// The text's stored form: its ANSI bytes, as older runs stored it, when every character fits the
// code page; else the marked form, which a text that begins with the mark takes too.
std::string StoredProfileText(std::string_view utf8, const AnsiCodePage& codePage);

// The stored form of a section's or a key's name, which the system matches without regard to the
// case of the letters A to Z: its ANSI bytes when every character fits the code page and it does
// not begin with the mark in any case; else the marked form with the capital letters A to Z
// written as %XX too, so that no two texts have stored forms that differ in case alone, and no
// text a user could write (one spelled like a marked form, say) is stored like another.
std::string StoredProfileName(std::string_view utf8, const AnsiCodePage& codePage);

// The name's marked form as older runs stored it, with its capitals as they are, when that differs
// from StoredProfileName's; nothing when the name has no other form, or when the one it had was
// one that a text spelled like it would share.
std::optional<std::string> EarlierStoredProfileName(std::string_view utf8,
                                                    const AnsiCodePage& codePage);

// The stored form read back into UTF-8; a marked form that is not sound is read as ANSI.
std::string ProfileTextRead(std::string_view stored, const AnsiCodePage& codePage);

}  // namespace tarnel
