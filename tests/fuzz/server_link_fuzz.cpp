// Fuzz target: the server link reader takes only what it promises, and what it takes survives the
// way back through the check link and the file name; the refusal's text keeps to its lines, and the
// check link of any server file reads back as its server; a friend link takes only names a friend
// may have.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "../unit/latin1.h"
#include "core/seen/friends.h"
#include "core/startup/server_link.h"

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

// The address on lines of at most 64 characters after the heading, 200 characters in all and no
// more than the address has, with no control character.
void RequireShownAddress(const std::string& address) {
    const std::string text = tarnel::NotAServerLinkText(address);
    std::string_view rest = std::string_view(text).substr(text.find('\n') + 1);
    std::size_t shown = 0;
    while (true) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        Require(line.size() <= 64);
        for (const char c : line) {
            Require(static_cast<unsigned char>(c) >= 32 && c != 127);
        }
        shown += line.size();
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    Require(shown <= 200 && shown <= address.size());
}

// A check link the page writes for any file, when it writes one, reads back as that file's server.
void RequireCheckLinkReadsBack(std::string_view ip, std::string_view port, std::string_view name) {
    const std::optional<std::string> check =
        tarnel::ServerCheckLink(ip, port, name, tarnel::Latin1ToUtf8);
    if (!check) {
        return;
    }
    const std::optional<tarnel::ServerLink> back = tarnel::ParseServerLink(*check, Same);
    Require(back && back->verb == tarnel::LinkVerb::Check && back->host == tarnel::LinkHost(ip) &&
            back->port == tarnel::LinkPort(port));
}

// Whole UTF-8 characters of at most 64 (one more for a device's '_'), nothing a file name cannot
// hold.
void RequireFileStem(const tarnel::ServerLink& link) {
    const std::string stem = tarnel::ServerLinkFileStem(link);
    Require(!stem.empty());
    std::size_t characters = 0;
    for (const char c : stem) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            ++characters;
        }
        Require(byte >= 32 && std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos);
    }
    Require(characters <= 65);
}

// A friend's name a link carries is one a friend may have, and its settings key reads back as it
// with nothing in it that would end a key or start a section.
void RequireFriendLink(const std::string& address) {
    const std::optional<tarnel::FriendLink> link = tarnel::ParseFriendLink(address);
    if (!link) {
        return;
    }
    Require(tarnel::AcceptableFriendName(link->name) == link->name);
    const std::string key = tarnel::FriendKey(link->name);
    Require(tarnel::FriendName(key) == link->name);
    Require(key.find_first_of("=[];\r\n") == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string address(reinterpret_cast<const char*>(data), size);
    RequireShownAddress(address);
    RequireFriendLink(address);
    {
        // The same bytes as a server file's IP, port and name, split at the first two line ends.
        const std::size_t first = address.find('\n');
        const std::size_t second =
            first == std::string::npos ? first : address.find('\n', first + 1);
        const std::string_view text(address);
        RequireCheckLinkReadsBack(
            text.substr(0, first),
            first == std::string::npos ? "" : text.substr(first + 1, second - first - 1),
            second == std::string::npos ? "" : text.substr(second + 1));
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

    // A name a browser would resolve away as a path step goes without it.
    const std::optional<std::string> check =
        tarnel::ServerCheckLink(link->host, std::to_string(link->port), link->name, Same);
    Require(check.has_value());
    const std::optional<tarnel::ServerLink> back = tarnel::ParseServerLink(*check, Same);
    const bool dots = link->name == "." || link->name == "..";
    Require(back && back->verb == tarnel::LinkVerb::Check && back->host == link->host &&
            back->port == link->port && back->name == (dots ? std::string() : link->name));

    RequireFileStem(*link);
    return 0;
}
