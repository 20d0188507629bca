// Splits the program's command line into arguments the way the program has always seen them.
#include "core/startup/command_line.h"

#include <cstdint>
#include <utility>

#include "core/text/unicode.h"

namespace tarnel {

namespace {

// The command line reaches the program as a C string, so a NUL ends it.
template <typename Char>
bool IsSeparator(Char c) {
    return c != 0 && static_cast<std::uint32_t>(c) <= ' ';
}

// Separators and quotes are ASCII, so bytes and UTF-16 split alike.
template <typename Char>
std::vector<std::basic_string<Char>> Split(std::basic_string_view<Char> commandLine) {
    const std::size_t nul = commandLine.find(Char(0));
    if (nul != std::basic_string_view<Char>::npos) {
        commandLine = commandLine.substr(0, nul);
    }

    std::vector<std::basic_string<Char>> arguments;
    std::size_t pos = 0;
    for (;;) {
        while (pos < commandLine.size() && IsSeparator(commandLine[pos])) {
            ++pos;
        }
        std::basic_string<Char> argument;
        bool quoted = false;
        while (pos < commandLine.size() && (quoted || !IsSeparator(commandLine[pos]))) {
            if (commandLine[pos] == Char('"')) {
                quoted = !quoted;
            } else {
                argument += commandLine[pos];
            }
            ++pos;
        }
        // The program's name is always taken; after it, an empty argument ends the list, which
        // also covers the end of the line.
        if (argument.empty() && !arguments.empty()) {
            break;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

bool IsSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// Sound pairs stay; every other surrogate becomes U+FFFD.
std::string Shown(std::u16string_view units) {
    std::u16string sound;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            sound += unit;
            sound += units[++i];
        } else {
            sound += IsSurrogate(unit) ? char16_t(0xFFFD) : unit;
        }
    }
    return Utf16ToUtf8(sound).value_or(std::string());
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
    return Split(commandLine);
}

std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine) {
    return Split(commandLine);
}

ProgramArguments ReadProgramArguments(std::u16string_view commandLine) {
    ProgramArguments read;
    const std::vector<std::u16string> split = SplitCommandLine(commandLine);
    for (std::size_t i = 0; i < split.size(); ++i) {
        const std::optional<std::string> utf8 = Utf16ToUtf8(split[i]);
        if (!utf8) {
            read.unreadable = i;
            read.unreadableText = Shown(split[i]);
            read.arguments.clear();
            return read;
        }
        if (i > 0) {
            read.arguments.push_back(*utf8);
        }
    }
    return read;
}

std::string UnreadableArgumentMessage(const ProgramArguments& read) {
    const std::string what = read.unreadable == std::size_t(0)
                                 ? "Tarnel cannot run from this folder: the path of the program"
                                 : "Tarnel cannot read this argument of its command line: it";
    return what +
           " holds a broken character (half of a UTF-16 surrogate pair), shown here as "
           "\xEF\xBF\xBD.\n" +
           read.unreadableText;
}

}  // namespace tarnel
