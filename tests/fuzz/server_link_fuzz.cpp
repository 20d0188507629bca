// Fuzz target: the server link reader takes only what it promises, and what it takes survives the
// way back through the check link and the file name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/server_link.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string Same(std::string_view text) {
    return std::string(text);
}

bool Holds(std::string_view text, std::string_view characters) {
    return text.find_first_not_of(characters) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string address(reinterpret_cast<const char*>(data), size);

    const std::string text = tarnel::NotAServerLinkText(address);
    const std::string_view shown = std::string_view(text).substr(text.find('\n') + 1);
    Require(shown.size() <= 200 && shown.size() <= address.size());
    for (const char c : shown) {
        Require(static_cast<unsigned char>(c) >= 32);
    }

    // With UTF-8 as the code page the name comes back as it was decoded.
    const std::optional<tarnel::ServerLink> link = tarnel::ParseServerLink(address, Same);
    if (!link) {
        return 0;
    }
    Require(!link->host.empty() && link->host.size() <= 253 &&
            Holds(link->host, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-"));
    Require(link->port >= 1);
    Require(link->name.size() <= 800);
    for (const char c : link->name) {
        Require(static_cast<unsigned char>(c) >= 32);
    }

    const std::string check =
        tarnel::ServerCheckLink(link->host, std::to_string(link->port), link->name, Same);
    const std::optional<tarnel::ServerLink> back = tarnel::ParseServerLink(check, Same);
    Require(back && back->verb == tarnel::LinkVerb::Check && back->host == link->host &&
            back->port == link->port && back->name == link->name);

    const std::optional<std::string> fileName =
        tarnel::ServerLinkFileName(*link, [](const std::string&) { return false; });
    Require(fileName && fileName->size() > 3 &&
            fileName->compare(fileName->size() - 3, 3, ".tn") == 0);
    for (const char c : *fileName) {
        Require(static_cast<unsigned char>(c) >= 32 &&
                std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos);
    }
    return 0;
}
