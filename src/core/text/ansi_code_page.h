// The system's ANSI code page, the form of the texts that older files and Quake hold. The platform
// provides it; the rules only ask whether a text fits it and turn texts into it and out of it.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;
    // The UTF-8 text in the code page; nothing when a character has no exact form there (no look-
    // alike stands in for it).
    virtual std::optional<std::string> Encode(std::string_view utf8) const = 0;
    // The code page's text in UTF-8.
    virtual std::string Decode(std::string_view ansi) const = 0;
    // True for a double-byte code page (932, 936, 949, 950), whose texts are often also well-formed
    // UTF-8: a text without a mark that decodes cleanly in it is taken to be in it.
    virtual bool DoubleByte() const { return false; }
    // The code page's text in UTF-8; nothing when a byte or a pair has no character there.
    virtual std::optional<std::string> DecodeExactly(std::string_view ansi) const {
        return Decode(ansi);
    }
};

// The UTF-8 text in the code page with '?' for each character that has no exact form there. The
// text is taken to be well-formed UTF-8; a malformed byte counts as one character that does not
// fit.
std::string AnsiOrQuestionMarks(std::string_view utf8, const AnsiCodePage& codePage);

}  // namespace tarnel
