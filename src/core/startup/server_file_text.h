// The text forms a server shortcut file may arrive in, and the one it is written in: what turns
// its bytes into the program's UTF-8 and back.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/text/ansi_code_page.h"
#include "core/startup/server_file.h"

namespace tarnel {

// A server file is three short lines: a file whose lines do not end within this many bytes is
// none, and is read no further.
inline constexpr std::size_t kMaxServerFileBytes = 64 * 1024;

// Reads a server file from pieces of any size, whatever its form: with a UTF-8 BOM, or a UTF-16 LE
// or BE BOM, the file is read as that; without a BOM, fields that are well-formed UTF-8 with bytes
// above 127 are read as UTF-8, anything else as the ANSI code page. A double-byte code page comes
// first: fields that decode cleanly in it are read in it.
class ServerFileTextReader {
public:
    // Takes the next piece; returns false once the rest of the file cannot change the entry, or
    // once the file has gone past kMaxServerFileBytes.
    bool Feed(std::string_view piece);
    // True once the file went past kMaxServerFileBytes before its entry ended: no server file.
    bool TooBig() const { return tooBig_; }
    // The entry as far as it was read, in UTF-8.
    ServerEntry Entry(const AnsiCodePage& codePage) const;
    int LinesEnded() const;

private:
    enum class Form { Unknown, Bytes, Utf8, Utf16Le, Utf16Be };
    bool FeedText(std::string_view piece);
    bool FeedUtf16(std::string_view piece);
    ServerFileReader Finished() const;

    Form form_ = Form::Unknown;
    std::string head_;     // the first bytes, until they tell the form
    std::string pending_;  // UTF-16: the byte or the high surrogate that waits for its partner
    ServerFileReader reader_;
    std::size_t fed_ = 0;
    bool tooBig_ = false;
};

// The warning for a file whose lines do not end within kMaxServerFileBytes.
std::string ServerFileTooBigWarning(const std::string& path);

// The file's bytes: the fields in the ANSI code page when every character fits it, else in UTF-8
// behind a BOM.
std::string EncodeServerFile(const ServerEntry& entry, const AnsiCodePage& codePage);

}  // namespace tarnel
