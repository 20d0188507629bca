// Stand-ins for the system's conversions between UTF-8 and an ANSI code page, for the tests of
// server links and of the pages and files that carry them: a Latin-1 code page.
#pragma once
#include <string>
#include <optional>
#include <string_view>

#include "core/text/ansi_code_page.h"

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

// A Latin-1 system's code page: the characters up to U+00FF fit.
class Latin1CodePage : public AnsiCodePage {
public:
    std::optional<std::string> Encode(std::string_view utf8) const override {
        const std::string latin1 = Utf8ToLatin1(utf8);
        if (Latin1ToUtf8(latin1) != utf8) {
            return std::nullopt;
        }
        return latin1;
    }
    std::string Decode(std::string_view ansi) const override { return Latin1ToUtf8(ansi); }
};

inline const Latin1CodePage kLatin1CodePage;

}  // namespace tarnel
