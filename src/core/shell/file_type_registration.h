// The shell registration of server shortcut files and server links as data: every key, value and
// data the program writes, in the order it writes them.
#pragma once
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tarnel {

using RegistryBytes = std::vector<std::uint8_t>;

// A string value (REG_SZ) or a binary one (REG_BINARY).
using RegistryData = std::variant<std::string, RegistryBytes>;

struct RegistryWrite {
    std::string key;        // relative to the classes root, backslash-separated
    std::string valueName;  // empty: the key's default value
    RegistryData data;
};

// One part of the registration, which another program may take over as a whole: the file type or
// the link scheme.
struct RegistrationPart {
    std::vector<RegistryWrite> writes;
    // The last write: the command that opens a file or an address. Whom it names owns the part.
    const RegistryWrite& OpenCommand() const;
};

// The part that makes ".tn" files open with the program and gives them its context-menu commands,
// then the one that hands tarnel: addresses to it; every command names the program path.
std::vector<RegistrationPart> RegistrationParts(const std::string& programPath);

// The writes of both parts, in order.
std::vector<RegistryWrite> FileTypeRegistration(const std::string& programPath);

}  // namespace tarnel
