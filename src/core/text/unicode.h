// UTF-8, the program's text inside, and UTF-16, the system's text at its W calls, converted
// strictly: a malformed sequence or an unpaired surrogate is refused, never guessed at.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// The UTF-8 text in UTF-16; nothing when the text is not well-formed UTF-8 (overlong forms,
// encoded surrogates and code points above U+10FFFF included).
std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8);

// The UTF-16 text in UTF-8; nothing when it holds an unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16);

// The number of characters of well-formed UTF-8; nothing for anything else.
std::optional<std::size_t> Utf8CharacterCount(std::string_view utf8);

// The bytes as UTF-8 with each maximal ill-formed part replaced by U+FFFD, as browsers read a UTF-8
// page: "C0 AF" gives two, "ED A0 80" three, a lone "FF" one. Well-formed text stays as it is.
std::string Utf8WithReplacements(std::string_view bytes);

// True when the text is well-formed UTF-8 and holds at least one byte above 127.
bool IsUtf8BeyondAscii(std::string_view text);

// The text as it is: what a rule that converts names gets where the names are UTF-8 already.
inline std::string SameText(std::string_view text) {
    return std::string(text);
}

}  // namespace tarnel
