// Server files in the ANSI code page, UTF-8 or UTF-16; see server_file_text.h.
#include "core/startup/server_file_text.h"

#include <optional>

#include "core/text/unicode.h"

namespace tarnel {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";
constexpr char16_t kReplacement = 0xFFFD;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Whether the head can still grow into a BOM.
bool MayBeBom(std::string_view head) {
    if (head.size() < kUtf16LeBom.size() &&
        (StartsWith(kUtf16LeBom, head) || StartsWith(kUtf16BeBom, head))) {
        return true;
    }
    return head.size() < kUtf8Bom.size() && StartsWith(kUtf8Bom, head);
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A lone surrogate in the file stands as the replacement character.
std::string Utf16UnitsToUtf8(const std::u16string& units) {
    std::u16string sound;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
            sound += units[i];
            sound += units[++i];
        } else if (IsHighSurrogate(units[i]) || IsLowSurrogate(units[i])) {
            sound += kReplacement;
        } else {
            sound += units[i];
        }
    }
    return Utf16ToUtf8(sound).value_or(std::string());
}

std::string FieldText(const std::string& bytes, bool utf8, const AnsiCodePage& codePage) {
    return utf8 ? bytes : codePage.Decode(bytes);
}

}  // namespace

// Only the bytes within the bound reach the entry.
bool ServerFileTextReader::Feed(std::string_view piece) {
    if (tooBig_) {
        return false;
    }
    const std::size_t room = kMaxServerFileBytes - fed_;
    const bool past = piece.size() > room;
    fed_ += past ? room : piece.size();
    if (!FeedText(piece.substr(0, room))) {
        return false;
    }
    tooBig_ = past;
    return !past;
}

bool ServerFileTextReader::FeedText(std::string_view piece) {
    if (form_ == Form::Unknown) {
        head_.append(piece);
        if (MayBeBom(head_)) {
            return true;
        }
        std::string_view rest = head_;
        if (StartsWith(rest, kUtf8Bom)) {
            form_ = Form::Utf8;
            rest.remove_prefix(kUtf8Bom.size());
        } else if (StartsWith(rest, kUtf16LeBom)) {
            form_ = Form::Utf16Le;
            rest.remove_prefix(kUtf16LeBom.size());
        } else if (StartsWith(rest, kUtf16BeBom)) {
            form_ = Form::Utf16Be;
            rest.remove_prefix(kUtf16BeBom.size());
        } else {
            form_ = Form::Bytes;
        }
        const std::string first(rest);
        head_.clear();
        return FeedText(first);
    }
    if (form_ == Form::Utf16Le || form_ == Form::Utf16Be) {
        return FeedUtf16(piece);
    }
    return reader_.Feed(piece);
}

// Whole code units, and whole surrogate pairs, go on as UTF-8; a split one waits in pending_.
bool ServerFileTextReader::FeedUtf16(std::string_view piece) {
    pending_.append(piece);
    std::u16string units;
    std::size_t used = 0;
    for (; used + 1 < pending_.size(); used += 2) {
        const auto first = static_cast<unsigned char>(pending_[used]);
        const auto second = static_cast<unsigned char>(pending_[used + 1]);
        units += form_ == Form::Utf16Le ? char16_t(first | (second << 8))
                                        : char16_t((first << 8) | second);
    }
    if (!units.empty() && IsHighSurrogate(units.back())) {
        units.pop_back();
        used -= 2;
    }
    pending_.erase(0, used);
    return reader_.Feed(Utf16UnitsToUtf8(units));
}

// A file shorter than any BOM, or one that ends in the middle of a code unit, ends here.
ServerFileReader ServerFileTextReader::Finished() const {
    ServerFileReader reader = reader_;
    if (form_ == Form::Unknown) {
        reader.Feed(head_);
    } else if (!pending_.empty() && (form_ == Form::Utf16Le || form_ == Form::Utf16Be)) {
        reader.Feed(Utf16UnitsToUtf8(std::u16string((pending_.size() + 1) / 2, kReplacement)));
    }
    return reader;
}

ServerEntry ServerFileTextReader::Entry(const AnsiCodePage& codePage) const {
    ServerEntry entry = Finished().Entry();
    if (form_ == Form::Utf8 || form_ == Form::Utf16Le || form_ == Form::Utf16Be) {
        return entry;
    }
    if (codePage.DoubleByte()) {
        const std::optional<std::string> name = codePage.DecodeExactly(entry.name);
        const std::optional<std::string> ip = codePage.DecodeExactly(entry.ip);
        const std::optional<std::string> port = codePage.DecodeExactly(entry.port);
        if (name && ip && port) {
            return {*name, *ip, *port};
        }
    }
    const std::string all = entry.name + entry.ip + entry.port;
    const bool utf8 = IsUtf8BeyondAscii(all);
    return {FieldText(entry.name, utf8, codePage), FieldText(entry.ip, utf8, codePage),
            FieldText(entry.port, utf8, codePage)};
}

int ServerFileTextReader::LinesEnded() const {
    return Finished().LinesEnded();
}

std::string ServerFileTooBigWarning(const std::string& path) {
    return "This is too big for a server file (over " + std::to_string(kMaxServerFileBytes / 1024) +
           " KB):\r" + path;
}

std::string EncodeServerFile(const ServerEntry& entry, const AnsiCodePage& codePage) {
    const std::string text = FormatServerFile(entry);
    if (const std::optional<std::string> ansi = codePage.Encode(text)) {
        return *ansi;
    }
    return std::string(kUtf8Bom) + text;
}

}  // namespace tarnel
