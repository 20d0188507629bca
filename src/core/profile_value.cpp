// The INI files' form of texts; see profile_value.h.
#include "core/profile_value.h"

#include <optional>

#include "core/unicode.h"

namespace tarnel {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> Unescaped(std::string_view escaped) {
    std::string text;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != '%') {
            text += escaped[i];
            continue;
        }
        if (i + 2 >= escaped.size()) {
            return std::nullopt;
        }
        const int high = HexValue(escaped[i + 1]);
        const int low = HexValue(escaped[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        text += char(high * 16 + low);
        i += 2;
    }
    return text;
}

bool StartsWithMark(std::string_view text) {
    return text.substr(0, kUtf8ProfileMark.size()) == kUtf8ProfileMark;
}

}  // namespace

std::string StoredProfileText(std::string_view utf8, const AnsiCodePage& codePage) {
    if (!StartsWithMark(utf8)) {
        if (const std::optional<std::string> ansi = codePage.Encode(utf8)) {
            return *ansi;
        }
    }
    std::string stored(kUtf8ProfileMark);
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '%' || byte >= 0x80) {
            stored += '%';
            stored += kHexDigits[byte >> 4];
            stored += kHexDigits[byte & 0x0F];
        } else {
            stored += c;
        }
    }
    return stored;
}

std::string ProfileTextRead(std::string_view stored, const AnsiCodePage& codePage) {
    if (StartsWithMark(stored)) {
        const std::optional<std::string> text = Unescaped(stored.substr(kUtf8ProfileMark.size()));
        if (text && Utf8ToUtf16(*text)) {
            return *text;
        }
    }
    return codePage.Decode(stored);
}

}  // namespace tarnel
