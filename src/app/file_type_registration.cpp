// Registering server shortcut files with the shell; see file_type_registration.h.
#include "app/file_type_registration.h"

#include <memory>
#include <variant>

#include "core/errors.h"
#include "core/file_type_registration.h"

namespace tarnel {

namespace {

// Holds one key open at a time: the writes of the table come grouped by key, and each new key
// replaces the one before.
class RegistrationWriter {
public:
    explicit RegistrationWriter(Registry& registry) : registry_(registry) {}

    void Write(const RegistryWrite& write) {
        if (!key_ || write.key != keyPath_) {
            Open(write.key);
        }
        if (!key_ || !SetValue(*key_, write)) {
            throw RegistryWriteError(write.valueName);
        }
    }

private:
    // On current Windows a user without administrator rights may not write the machine's part
    // of the classes root; the current user's classes then take the whole registration, and the
    // shell reads them as part of the classes root.
    void Open(const std::string& path) {
        key_.reset();
        keyPath_ = path;
        key_ = registry_.CreateKey(root_, path);
        if (!key_ && !rootSettled_) {
            root_ = RegistryRoot::CurrentUserClasses;
            key_ = registry_.CreateKey(root_, path);
        }
        rootSettled_ = true;
    }

    static bool SetValue(RegistryKey& key, const RegistryWrite& write) {
        if (const auto* text = std::get_if<std::string>(&write.data)) {
            return key.SetString(write.valueName, *text);
        }
        return key.SetBinary(write.valueName, std::get<RegistryBytes>(write.data));
    }

    Registry& registry_;
    RegistryRoot root_ = RegistryRoot::Classes;
    bool rootSettled_ = false;
    std::string keyPath_;
    std::unique_ptr<RegistryKey> key_;
};

void WriteRegistration(Registry& registry, const std::string& programPath) {
    RegistrationWriter writer(registry);
    for (const RegistryWrite& write : FileTypeRegistration(programPath)) {
        writer.Write(write);
    }
}

}  // namespace

// The shell is told only once the last key is closed, so that it reads the finished registration.
void RegisterFileType(Registry& registry, const std::string& programPath) {
    WriteRegistration(registry, programPath);
    registry.NotifyAssociationsChanged();
}

}  // namespace tarnel
