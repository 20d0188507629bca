// The values and keys of the registration that go on removal; see registration_removal.h.
#include "core/shell/registration_removal.h"

#include <algorithm>
#include <variant>

#include "core/text/text.h"

namespace tarnel {

namespace {

std::size_t Depth(const std::string& key) {
    return static_cast<std::size_t>(std::count(key.begin(), key.end(), '\\'));
}

}  // namespace

bool StillAsWritten(const std::optional<RegistryData>& found, const RegistryData& written) {
    if (!found || found->index() != written.index()) {
        return false;
    }
    if (const auto* text = std::get_if<std::string>(&written)) {
        return UpcaseText(std::get<std::string>(*found)) == UpcaseText(*text);
    }
    return *found == written;
}

std::vector<std::string> KeysToRemove(const RegistrationPart& part) {
    std::vector<std::string> keys;
    for (const RegistryWrite& write : part.writes) {
        for (std::size_t end = write.key.size(); end != std::string::npos && end > 0;
             end = write.key.rfind('\\', end - 1)) {
            const std::string key = write.key.substr(0, end);
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                keys.push_back(key);
            }
        }
    }
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return Depth(a) > Depth(b);
    });
    return keys;
}

}  // namespace tarnel
