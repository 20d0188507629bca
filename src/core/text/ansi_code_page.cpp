// Texts turned into the ANSI code page character by character; see ansi_code_page.h.
#include "core/text/ansi_code_page.h"

namespace tarnel {

namespace {

// The bytes of the UTF-8 character that begins at `at`: the lead byte and its continuation bytes.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    std::size_t length = 1;
    while (at + length < text.size() &&
           (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) {
        ++length;
    }
    return length;
}

}  // namespace

std::string AnsiOrQuestionMarks(std::string_view utf8, const AnsiCodePage& codePage) {
    if (const std::optional<std::string> whole = codePage.Encode(utf8)) {
        return *whole;
    }
    std::string ansi;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = CharacterLength(utf8, at);
        const std::optional<std::string> one = codePage.Encode(utf8.substr(at, length));
        ansi += one ? *one : "?";
        at += length;
    }
    return ansi;
}

}  // namespace tarnel
