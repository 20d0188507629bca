// Text helpers shared by the rules: letter case, path pieces and the server directory's form.
#pragma once
#include <string>
#include <string_view>

namespace tarnel {

// Capitals for "a" to "z"; every other byte, accented letters included, is kept.
std::string UpcaseText(std::string_view text);

// The part of a path after its last backslash or colon.
std::string FileNameOf(std::string_view path);

// The part of a path up to and including its last backslash; empty when it has none.
std::string DirectoryOf(std::string_view path);

// A file name up to, not including, its first "."; empty when it has no "." or begins with one.
std::string DerivedName(std::string_view fileName);

// The text with one backslash appended unless it already ends in one; an empty text stays empty.
std::string WithTrailingBackslash(std::string_view dir);

// Where a file is written before it is renamed over `path`: beside it, with the last character of
// its name (a whole UTF-8 character) made "~" ("_" when it is one already). Never longer than the
// path itself, so a file whose path the system takes always has a temporary file it takes too.
std::string TemporaryPathFor(std::string_view path);

}  // namespace tarnel
