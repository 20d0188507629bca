// Registering server shortcut files with the shell; see file_type_registration.h.
#include "app/shell/file_type_registration.h"

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "core/text/errors.h"
#include "core/shell/file_type_registration.h"

namespace tarnel {

namespace {

// Holds one key open at a time: the writes of the table come grouped by key, and each new key
// replaces the one before. A write is false when the root refuses its key or its value.
class RegistrationWriter {
public:
    RegistrationWriter(Registry& registry, RegistryRoot root) : registry_(registry), root_(root) {}

    bool Write(const RegistryWrite& write) {
        if (!key_ || write.key != keyPath_) {
            key_.reset();
            keyPath_ = write.key;
            key_ = registry_.CreateKey(root_, write.key);
        }
        return key_ && SetValue(*key_, write);
    }

private:
    static bool SetValue(RegistryKey& key, const RegistryWrite& write) {
        if (const auto* text = std::get_if<std::string>(&write.data)) {
            return key.SetString(write.valueName, *text);
        }
        return key.SetBinary(write.valueName, std::get<RegistryBytes>(write.data));
    }

    Registry& registry_;
    RegistryRoot root_;
    std::string keyPath_;
    std::unique_ptr<RegistryKey> key_;
};

// The whole table under one root; the value refused, if any.
std::optional<std::string> WriteRegistration(Registry& registry, RegistryRoot root,
                                             const std::vector<RegistryWrite>& table) {
    RegistrationWriter writer(registry, root);
    for (const RegistryWrite& write : table) {
        if (!writer.Write(write)) {
            return write.valueName;
        }
    }
    return std::nullopt;
}

}  // namespace

// On current Windows a user without administrator rights may not write the machine's part of
// the classes root, and through that root a new key goes to the machine's part while a value of a
// key the user already has goes to the user's: any refusal there can come at any key. The whole
// registration then goes again to the current user's classes, which the shell reads as part of the
// classes root, so that one root always holds all of it. The shell is told only once the last key
// is closed, so that it reads the finished registration.
void RegisterFileType(Registry& registry, const std::string& programPath) {
    const std::vector<RegistryWrite> table = FileTypeRegistration(programPath);
    if (WriteRegistration(registry, RegistryRoot::Classes, table)) {
        if (const auto refused =
                WriteRegistration(registry, RegistryRoot::CurrentUserClasses, table)) {
            throw RegistryWriteError(*refused);
        }
    }
    registry.NotifyAssociationsChanged();
}

}  // namespace tarnel
