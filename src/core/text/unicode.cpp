// Strict conversions between UTF-8 and UTF-16; see unicode.h.
#include "core/text/unicode.h"

namespace tarnel {

namespace {

constexpr char32_t kSurrogateFirst = 0xD800;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kSurrogateLast = 0xDFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) {
    return c >= kSurrogateFirst && c <= kSurrogateLast;
}

// Decodes the code point at `at` and moves past it; nothing when the bytes there are no
// well-formed UTF-8.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() - at < length) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > kLastCodePoint || IsSurrogate(c)) {
        return std::nullopt;
    }
    at += length;
    return c;
}

// The length of the ill-formed part at `at`: the longest start of a well-formed sequence there, or
// the one byte that can start none.
std::size_t IllFormedLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    unsigned char least = 0x80;  // the second byte's range, narrower after some leads
    unsigned char most = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        least = lead == 0xE0 ? 0xA0 : least;
        most = lead == 0xED ? 0x9F : most;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        least = lead == 0xF0 ? 0x90 : least;
        most = lead == 0xF4 ? 0x8F : most;
    } else {
        return 1;
    }
    std::size_t i = 1;
    for (; i < length && at + i < text.size(); ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if (next < (i == 1 ? least : 0x80) || next > (i == 1 ? most : 0xBF)) {
            break;
        }
    }
    return i;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::optional<std::u16string> Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const std::optional<char32_t> c = NextCodePoint(utf8, at);
        if (!c) {
            return std::nullopt;
        }
        if (*c < 0x10000) {
            out += char16_t(*c);
        } else {
            const char32_t rest = *c - 0x10000;
            out += char16_t(kSurrogateFirst + (rest >> 10));
            out += char16_t(kLowSurrogateFirst + (rest & 0x3FF));
        }
    }
    return out;
}

std::optional<std::string> Utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= kLowSurrogateFirst && c <= kSurrogateLast) {
            return std::nullopt;
        }
        if (IsSurrogate(c)) {
            if (i + 1 == utf16.size() || utf16[i + 1] < kLowSurrogateFirst ||
                utf16[i + 1] > kSurrogateLast) {
                return std::nullopt;
            }
            c = 0x10000 + ((c - kSurrogateFirst) << 10) + (utf16[++i] - kLowSurrogateFirst);
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::optional<std::size_t> Utf8CharacterCount(std::string_view utf8) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < utf8.size(); ++characters) {
        if (!NextCodePoint(utf8, at)) {
            return std::nullopt;
        }
    }
    return characters;
}

std::string Utf8WithReplacements(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t next = at;
        if (NextCodePoint(bytes, next)) {
            out.append(bytes.substr(at, next - at));
            at = next;
        } else {
            out += "\xEF\xBF\xBD";
            at += IllFormedLength(bytes, at);
        }
    }
    return out;
}

bool IsUtf8BeyondAscii(std::string_view text) {
    bool beyond = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = NextCodePoint(text, at);
        if (!c) {
            return false;
        }
        beyond = beyond || *c >= 0x80;
    }
    return beyond;
}

}  // namespace tarnel
