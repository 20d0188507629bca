// Text helpers shared by the rules: letter case, path pieces and the server directory's form.
#include "core/text/text.h"

namespace tarnel {

std::string UpcaseText(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // Only the plain Latin letters: the code page's accented letters must stay as they are.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return result;
}

std::string FileNameOf(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\:");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string DirectoryOf(std::string_view path) {
    const std::size_t cut = path.rfind('\\');
    return std::string(cut == std::string_view::npos ? std::string_view()
                                                     : path.substr(0, cut + 1));
}

std::string DerivedName(std::string_view fileName) {
    const std::size_t dot = fileName.find('.');
    return dot == std::string_view::npos ? std::string() : std::string(fileName.substr(0, dot));
}

std::string WithTrailingBackslash(std::string_view dir) {
    std::string result(dir);
    if (!result.empty() && result.back() != '\\') {
        result += '\\';
    }
    return result;
}

std::string TemporaryPathFor(std::string_view path) {
    std::string temporary(path);
    if (temporary.empty()) {
        return temporary;
    }
    // The whole last character of the UTF-8 text, its continuation bytes included.
    std::size_t last = temporary.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(temporary[last]) & 0xC0) == 0x80) {
        --last;
    }
    const char replacement = temporary[last] == '~' ? '_' : '~';
    temporary.replace(last, std::string::npos, 1, replacement);
    return temporary;
}

}  // namespace tarnel
