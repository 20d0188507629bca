// Removing the shell registration; see file_type_unregistration.h.
#include "app/shell/file_type_unregistration.h"

#include <optional>
#include <variant>

#include "core/text/errors.h"
#include "core/shell/file_type_registration.h"
#include "core/shell/registration_removal.h"

namespace tarnel {

namespace {

std::string RootName(RegistryRoot root) {
    return root == RegistryRoot::Classes ? "HKEY_CLASSES_ROOT\\"
                                         : "HKEY_CURRENT_USER\\Software\\Classes\\";
}

// The value as it is now, read as the type the program writes it with.
std::optional<RegistryData> ReadAsWritten(RegistryKey& key, const RegistryWrite& write) {
    if (std::holds_alternative<std::string>(write.data)) {
        if (auto text = key.ReadString(write.valueName)) {
            return RegistryData(std::move(*text));
        }
    } else if (auto bytes = key.ReadBinary(write.valueName)) {
        return RegistryData(std::move(*bytes));
    }
    return std::nullopt;
}

// One root's parts, removed one by one; the first refusal is kept and the rest goes on.
class PartRemoval {
public:
    PartRemoval(Registry& registry, RegistryRoot root) : registry_(registry), root_(root) {}

    // The open command, the part's last value, goes only once everything else has gone: until
    // then another try after a refusal still finds the part the program's. Keys left empty go
    // before it, and those that held it after it.
    void Remove(const RegistrationPart& part) {
        if (!StillWritten(part.OpenCommand())) {
            return;
        }
        bool removedAll = true;
        for (std::size_t i = 0; i + 1 < part.writes.size(); ++i) {
            removedAll = RemoveValue(part.writes[i]) && removedAll;
        }
        removedAll = RemoveEmptyKeys(part) && removedAll;
        if (removedAll && RemoveValue(part.OpenCommand())) {
            RemoveEmptyKeys(part);
        }
    }

    const std::optional<std::string>& FirstRefusal() const { return firstRefusal_; }

private:
    bool StillWritten(const RegistryWrite& write) {
        const auto key = registry_.OpenKey(root_, write.key, KeyAccess::Read);
        return key && StillAsWritten(ReadAsWritten(*key, write), write.data);
    }

    // False when the value was the program's and could not be deleted.
    bool RemoveValue(const RegistryWrite& write) {
        if (!StillWritten(write)) {
            return true;
        }
        const auto key = registry_.OpenKey(root_, write.key, KeyAccess::Change);
        if (key && key->DeleteValue(write.valueName)) {
            return true;
        }
        Refused("value '" + write.valueName + "' of " + RootName(root_) + write.key);
        return false;
    }

    bool RemoveEmptyKeys(const RegistrationPart& part) {
        bool removedAll = true;
        for (const std::string& key : KeysToRemove(part)) {
            if (!registry_.DeleteKeyIfEmpty(root_, key)) {
                Refused("key " + RootName(root_) + key);
                removedAll = false;
            }
        }
        return removedAll;
    }

    void Refused(const std::string& what) {
        if (!firstRefusal_) {
            firstRefusal_ = what;
        }
    }

    Registry& registry_;
    RegistryRoot root_;
    std::optional<std::string> firstRefusal_;
};

}  // namespace

// The user's classes first: where both hold a key, Windows shows the user's through the classes
// root, and the machine's is seen there only once the user's is gone.
void UnregisterFileType(Registry& registry, const std::string& programPath) {
    std::optional<std::string> firstRefusal;
    for (const RegistryRoot root : {RegistryRoot::CurrentUserClasses, RegistryRoot::Classes}) {
        PartRemoval removal(registry, root);
        for (const RegistrationPart& part : RegistrationParts(programPath)) {
            removal.Remove(part);
        }
        if (!firstRefusal) {
            firstRefusal = removal.FirstRefusal();
        }
    }
    registry.NotifyAssociationsChanged();
    if (firstRefusal) {
        throw RegistryDeleteError(*firstRefusal);
    }
}

}  // namespace tarnel
