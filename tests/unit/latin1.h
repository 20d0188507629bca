// Stand-ins for the system's conversions between UTF-8 and an ANSI code page, for the tests of
// server links and of the pages and files that carry them: a Latin-1 code page.
#pragma once
#include <string>
#include <string_view>

namespace tarnel {

// Well-formed input assumed, as the system's conversions would be given.
inline std::string Utf8ToLatin1(std::string_view utf8) {
    std::string result;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (length == 1) {
            result += char(lead);
        } else if (length == 2 && lead <= 0xC3) {
            result += char(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        } else {
            result += '?';
        }
        i += length;
    }
    return result;
}

inline std::string Latin1ToUtf8(std::string_view latin1) {
    std::string result;
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
        } else {
            result += char(0xC0 | (byte >> 6));
            result += char(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

// Latin-1 has characters of one byte only.
inline bool Latin1LeadByte(char) {
    return false;
}

}  // namespace tarnel
