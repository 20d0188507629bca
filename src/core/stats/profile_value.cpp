// The INI files' form of texts; see profile_value.h.
#include "core/stats/profile_value.h"

#include <optional>

#include "core/text/text.h"
#include "core/text/unicode.h"
#include "core/pages/web_text.h"

namespace tarnel {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool StartsWithMark(std::string_view text) {
    return text.substr(0, kUtf8ProfileMark.size()) == kUtf8ProfileMark;
}

bool StartsWithMarkInAnyCase(std::string_view text) {
    return UpcaseText(text.substr(0, kUtf8ProfileMark.size())) == UpcaseText(kUtf8ProfileMark);
}

bool IsCapital(unsigned char byte) {
    return byte >= 'A' && byte <= 'Z';
}

std::string Marked(std::string_view utf8, bool capitalsEncoded) {
    std::string stored(kUtf8ProfileMark);
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '%' || byte >= 0x80 || (capitalsEncoded && IsCapital(byte))) {
            stored += '%';
            stored += kHexDigits[byte >> 4];
            stored += kHexDigits[byte & 0x0F];
        } else {
            stored += c;
        }
    }
    return stored;
}

}  // namespace

std::string StoredProfileText(std::string_view utf8, const AnsiCodePage& codePage) {
    if (!StartsWithMark(utf8)) {
        if (const std::optional<std::string> ansi = codePage.Encode(utf8)) {
            return *ansi;
        }
    }
    return Marked(utf8, false);
}

std::string StoredProfileName(std::string_view utf8, const AnsiCodePage& codePage) {
    if (!StartsWithMarkInAnyCase(utf8)) {
        if (const std::optional<std::string> ansi = codePage.Encode(utf8)) {
            return *ansi;
        }
    }
    return Marked(utf8, true);
}

// A name spelled like the mark had no form of its own: older runs stored it as it was, where a
// marked name could meet it.
std::optional<std::string> EarlierStoredProfileName(std::string_view utf8,
                                                    const AnsiCodePage& codePage) {
    if (StartsWithMarkInAnyCase(utf8) || codePage.Encode(utf8)) {
        return std::nullopt;
    }
    std::string earlier = Marked(utf8, false);
    if (earlier == Marked(utf8, true)) {
        return std::nullopt;
    }
    return earlier;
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
