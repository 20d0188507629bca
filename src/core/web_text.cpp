// Making outside texts safe where they go into an HTML page or a web address: character
// references and percent-encoding.
#include "core/web_text.h"

namespace tarnel {

namespace {

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                result += "&amp;";
                break;
            case '<':
                result += "&lt;";
                break;
            case '>':
                result += "&gt;";
                break;
            case '"':
                result += "&quot;";
                break;
            default:
                result += c;
        }
    }
    return result;
}

namespace {

// Every byte that `keep` refuses as "%" and two capital hex digits.
template <typename Keep>
std::string Encoded(std::string_view text, Keep keep) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (keep(byte)) {
            result += c;
        } else {
            result += '%';
            result += kHexDigits[byte >> 4];
            result += kHexDigits[byte & 0x0F];
        }
    }
    return result;
}

}  // namespace

std::string PercentEncoded(std::string_view text) {
    return Encoded(text, IsUnreserved);
}

std::string FileAddressText(std::string_view path) {
    return HtmlEscaped(Encoded(path, [](unsigned char byte) { return byte < 0x80; }));
}

}  // namespace tarnel
