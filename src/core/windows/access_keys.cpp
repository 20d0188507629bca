// Access keys; see access_keys.h.
#include "core/windows/access_keys.h"

namespace tarnel {

namespace {

char Upcase(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

}  // namespace

std::optional<char> AccessKeyOf(std::string_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        if (text[i + 1] != '&') {
            return Upcase(text[i + 1]);
        }
        ++i;
    }
    return std::nullopt;
}

std::optional<AccessKeyAction> ChooseAccessKeyTarget(const std::vector<std::optional<char>>& keys,
                                                     std::optional<std::size_t> focus, char key) {
    const char wanted = Upcase(key);
    std::vector<std::size_t> holders;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == wanted) {
            holders.push_back(i);
        }
    }
    if (holders.empty()) {
        return std::nullopt;
    }
    if (holders.size() == 1) {
        return AccessKeyAction{holders.front(), true};
    }
    for (std::size_t holder : holders) {
        if (focus && holder > *focus) {
            return AccessKeyAction{holder, false};
        }
    }
    return AccessKeyAction{holders.front(), false};
}

}  // namespace tarnel
