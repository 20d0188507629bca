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

// The writes that make ".tn" files open with the program and give them its context-menu commands,
// then those that hand tarnel: addresses to it; every command names the program path.
std::vector<RegistryWrite> FileTypeRegistration(const std::string& programPath);

}  // namespace tarnel
