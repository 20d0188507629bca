// Stand-ins for the double-byte code pages 936 (GBK) and 932 (Shift-JIS), for the tests of the
// server file's reading: their byte structure as it is, and the few characters the tests use.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/text/ansi_code_page.h"
#include "core/text/unicode.h"

namespace tarnel {

class DoubleByteCodePage : public AnsiCodePage {
public:
    // Bytes that begin a pair and bytes that may follow one, as ranges "from-to" pairs in a text.
    DoubleByteCodePage(std::string leads, std::string trails,
                       std::u16string (*single)(unsigned char),
                       std::map<std::string, std::u16string> pairs)
        : leads_(std::move(leads)),
          trails_(std::move(trails)),
          single_(single),
          pairs_(std::move(pairs)) {}

    std::optional<std::string> Encode(std::string_view utf8) const override {
        for (const char c : utf8) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                return std::nullopt;
            }
        }
        return std::string(utf8);
    }
    std::string Decode(std::string_view ansi) const override {
        return DecodeExactly(ansi).value_or("?");
    }
    bool DoubleByte() const override { return true; }
    // A pair the tests do not name counts as one the code page lacks.
    std::optional<std::string> DecodeExactly(std::string_view ansi) const override {
        std::u16string wide;
        for (std::size_t i = 0; i < ansi.size(); ++i) {
            const auto byte = static_cast<unsigned char>(ansi[i]);
            if (In(leads_, byte)) {
                if (i + 1 == ansi.size() || !In(trails_, static_cast<unsigned char>(ansi[i + 1]))) {
                    return std::nullopt;
                }
                const auto found = pairs_.find(std::string(ansi.substr(i++, 2)));
                if (found == pairs_.end()) {
                    return std::nullopt;
                }
                wide += found->second;
            } else {
                const std::u16string one = single_(byte);
                if (one.empty()) {
                    return std::nullopt;
                }
                wide += one;
            }
        }
        return Utf16ToUtf8(wide);
    }

private:
    static bool In(const std::string& ranges, unsigned char byte) {
        for (std::size_t i = 0; i + 1 < ranges.size(); i += 2) {
            if (byte >= static_cast<unsigned char>(ranges[i]) &&
                byte <= static_cast<unsigned char>(ranges[i + 1])) {
                return true;
            }
        }
        return false;
    }

    std::string leads_;
    std::string trails_;
    std::u16string (*single_)(unsigned char);
    std::map<std::string, std::u16string> pairs_;
};

// GBK: ASCII and the euro sign alone; 81-FE begin a pair, 40-7E and 80-FE follow. C3 A8 is the
// cat, which UTF-8 reads as "è".
inline std::u16string GbkSingle(unsigned char byte) {
    if (byte < 0x80) {
        return std::u16string(1, char16_t(byte));
    }
    return byte == 0x80 ? u"\u20AC" : u"";
}
inline const DoubleByteCodePage kCodePage936("\x81\xFE", "\x40\x7E\x80\xFE", GbkSingle,
                                             {{"\xC3\xA8", u"\u732B"}});

// Shift-JIS: ASCII and the half-width katakana A1-DF alone; 81-9F and E0-FC begin a pair, 40-7E
// and 80-FC follow. 94 4C is the cat.
inline std::u16string ShiftJisSingle(unsigned char byte) {
    if (byte < 0x80) {
        return std::u16string(1, char16_t(byte));
    }
    if (byte >= 0xA1 && byte <= 0xDF) {
        return std::u16string(1, char16_t(0xFF61 + (byte - 0xA1)));
    }
    return u"";
}
inline const DoubleByteCodePage kCodePage932("\x81\x9F\xE0\xFC", "\x40\x7E\x80\xFC", ShiftJisSingle,
                                             {{"\x94\x4C", u"\u732B"}});

}  // namespace tarnel
