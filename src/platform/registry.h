// The registry keys the program writes: created under the classes root, or under the current
// user's own classes, each closed when its owner lets it go.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarnel {

enum class RegistryRoot {
    Classes,             // HKEY_CLASSES_ROOT
    CurrentUserClasses,  // HKEY_CURRENT_USER\Software\Classes
};

// An open key, closed when it goes. Each setter returns false when the system refuses the value;
// an empty name is the key's default value.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    [[nodiscard]] virtual bool SetString(const std::string& name, const std::string& text) = 0;
    [[nodiscard]] virtual bool SetBinary(const std::string& name,
                                         const std::vector<std::uint8_t>& bytes) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // Opens the key for setting values, creating it and any missing parent keys; nullptr when the
    // system refuses.
    virtual std::unique_ptr<RegistryKey> CreateKey(RegistryRoot root, const std::string& path) = 0;
    // Tells the shell that file associations changed, so that it drops what it has cached.
    virtual void NotifyAssociationsChanged() = 0;
};

}  // namespace tarnel
