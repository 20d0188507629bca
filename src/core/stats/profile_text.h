// An INI file held in memory the way the system's private-profile calls hold it, so that many
// reads and writes cost one load and one store and leave the bytes those calls would leave.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarnel {

// The system keeps the file as sections of keys: blanks, tabs and Ctrl-Z around names and values
// go, blank lines go, and everything else (comments, other keys, other sections) is kept in its
// order. A write puts the whole file back in that form: "[section]" and "name=value" lines,
// each ending in CR LF. Names match without regard to the case of the letters A to Z.
class ProfileText {
public:
    // Nothing for a text that this class cannot give back as the system would: one that starts
    // with a byte-order mark (the system then keeps another encoding), holds a NUL byte, or has a
    // section with an empty name (whose keys the system moves into the section above it).
    static std::optional<ProfileText> Parse(std::string_view text);

    // What the system reads for the key: its value with one pair of enclosing quotes removed, or
    // the empty text when the first section of that name has no such key.
    std::string Read(std::string_view section, std::string_view key) const;

    // Sets the key's value, adding the section at the end and the key at the end of its section
    // when missing. True when the text changed. Matches a sequence of the system's calls, each
    // of which reads the file back after the one before wrote it.
    bool Write(std::string_view section, std::string_view key, std::string_view value);

    // The whole file as the system writes it.
    std::string Format() const;

private:
    struct Key {
        std::string name;
        std::optional<std::string> value;  // nothing for a line without "="
    };
    struct Section {
        std::string name;  // empty for the lines above the first section
        std::vector<Key> keys;
    };

    ProfileText();
    void AddSection(std::string name);
    void AddLine(std::string_view line);
    std::size_t AddWrittenSection(std::string_view section);
    void DropTrailingBlanksOfNewSection();
    std::optional<std::size_t> FindSection(std::string_view name) const;
    static std::optional<std::size_t> FindKey(const Section& section, std::string_view name);

    std::vector<Section> sections_;
    // Upper-cased name to the first section of that name.
    std::unordered_map<std::string, std::size_t> index_;
    // A section added with blanks at the end of its name. The system reads the file back before
    // its next change, and that reading drops them.
    std::optional<std::size_t> untrimmed_;
};

}  // namespace tarnel
