// An INI file held in memory the way the system's private-profile calls hold it: their reading,
// their lookup of names and their writing of the whole file.
#include "core/stats/profile_text.h"

#include <algorithm>

#include "core/text/text.h"

namespace tarnel {

namespace {

constexpr const char* kLineEnd = "\r\n";

// The bytes the system strips around names and values; CR and LF always end a line.
bool IsProfileBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A';
}

std::string_view TrimmedLeft(std::string_view text) {
    while (!text.empty() && IsProfileBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view TrimmedRight(std::string_view text) {
    while (!text.empty() && IsProfileBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view Trimmed(std::string_view text) {
    return TrimmedRight(TrimmedLeft(text));
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && UpcaseText(a) == UpcaseText(b);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The marks of UTF-8, UTF-16 little-endian and UTF-16 big-endian text.
bool HasByteOrderMark(std::string_view text) {
    return StartsWith(text, "\xEF\xBB\xBF") || StartsWith(text, "\xFF\xFE") ||
           StartsWith(text, "\xFE\xFF");
}

// The name of a "[name]" line (up to its last "]"), or nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
    const std::size_t close = line.rfind(']');
    if (line.front() != '[' || close == std::string_view::npos) {
        return std::nullopt;
    }
    return Trimmed(line.substr(1, close - 1));
}

}  // namespace

ProfileText::ProfileText() {
    AddSection({});
}

std::optional<ProfileText> ProfileText::Parse(std::string_view text) {
    if (HasByteOrderMark(text) || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    ProfileText profile;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t stop = std::min(text.find_first_of("\r\n", pos), text.size());
        const std::string_view line = Trimmed(text.substr(pos, stop - pos));
        pos = std::min(text.find_first_not_of("\r\n", stop), text.size());
        if (line.empty()) {
            continue;
        }
        if (const auto name = SectionName(line)) {
            if (name->empty()) {
                return std::nullopt;
            }
            profile.AddSection(std::string(*name));
        } else {
            profile.AddLine(line);
        }
    }
    return profile;
}

void ProfileText::AddSection(std::string name) {
    index_.emplace(UpcaseText(Trimmed(name)), sections_.size());
    sections_.push_back({std::move(name), {}});
}

// "name=value" with the blanks around "=" dropped, or a line without "=" kept whole as a name.
// A second nameless key in a row is dropped, as the system drops it.
void ProfileText::AddLine(std::string_view line) {
    std::vector<Key>& keys = sections_.back().keys;
    const std::size_t equals = line.find('=');
    Key key;
    if (equals == std::string_view::npos) {
        key.name = std::string(line);
    } else {
        key.name = std::string(TrimmedRight(line.substr(0, equals)));
        key.value = std::string(TrimmedLeft(line.substr(equals + 1)));
    }
    if (key.name.empty() && !keys.empty() && keys.back().name.empty()) {
        return;
    }
    keys.push_back(std::move(key));
}

std::optional<std::size_t> ProfileText::FindSection(std::string_view name) const {
    const auto found = index_.find(UpcaseText(Trimmed(name)));
    if (found == index_.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::size_t> ProfileText::FindKey(const Section& section, std::string_view name) {
    name = Trimmed(name);
    for (std::size_t i = 0; i < section.keys.size(); ++i) {
        if (SameName(section.keys[i].name, name)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string ProfileText::Read(std::string_view section, std::string_view key) const {
    const auto sectionAt = FindSection(section);
    if (!sectionAt) {
        return {};
    }
    const Section& found = sections_[*sectionAt];
    const auto keyAt = FindKey(found, key);
    if (!keyAt || !found.keys[*keyAt].value) {
        return {};
    }
    std::string_view value = *found.keys[*keyAt].value;
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

bool ProfileText::Write(std::string_view section, std::string_view key, std::string_view value) {
    value = TrimmedLeft(value);
    const auto sectionAt = FindSection(section);
    const auto keyAt = sectionAt ? FindKey(sections_[*sectionAt], key) : std::nullopt;
    if (keyAt && sections_[*sectionAt].keys[*keyAt].value == value) {
        return false;
    }
    DropTrailingBlanksOfNewSection();
    Section& target = sections_[sectionAt ? *sectionAt : AddWrittenSection(section)];
    Key& written = keyAt ? target.keys[*keyAt]
                         : target.keys.emplace_back(Key{std::string(TrimmedLeft(key)), {}});
    written.value = std::string(value);
    return true;
}

// The system keeps blanks at the end of a new section's name, until it reads the file back.
std::size_t ProfileText::AddWrittenSection(std::string_view section) {
    const std::string_view name = TrimmedLeft(section);
    if (TrimmedRight(name).size() != name.size()) {
        untrimmed_ = sections_.size();
    }
    AddSection(std::string(name));
    return sections_.size() - 1;
}

void ProfileText::DropTrailingBlanksOfNewSection() {
    if (untrimmed_) {
        std::string& name = sections_[*untrimmed_].name;
        name = std::string(TrimmedRight(name));
        untrimmed_.reset();
    }
}

std::string ProfileText::Format() const {
    std::string text;
    for (const Section& section : sections_) {
        if (!section.name.empty()) {
            text += '[';
            text += section.name;
            text += ']';
            text += kLineEnd;
        }
        for (const Key& key : section.keys) {
            text += key.name;
            if (key.value) {
                text += '=';
                text += *key.value;
            }
            text += kLineEnd;
        }
    }
    return text;
}

}  // namespace tarnel
