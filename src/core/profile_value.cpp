// The INI files' form of texts; see profile_value.h.
#include "core/profile_value.h"

#include <optional>

#include "core/unicode.h"
#include "core/web_text.h"

namespace tarnel {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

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
        const std::optional<std::string> text =
            PercentDecodedBytes(stored.substr(kUtf8ProfileMark.size()));
        if (text && Utf8ToUtf16(*text)) {
            return *text;
        }
    }
    return codePage.Decode(stored);
}

}  // namespace tarnel
