// Registry keys through advapi32, and the shell's notice that file associations changed.
#pragma once
#include "platform/registry.h"

namespace tarnel {

class Win32Registry : public Registry {
public:
    std::unique_ptr<RegistryKey> CreateKey(RegistryRoot root, const std::string& path) override;
    std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, const std::string& path,
                                         KeyAccess access) override;
    bool DeleteKeyIfEmpty(RegistryRoot root, const std::string& path) override;
    void NotifyAssociationsChanged() override;
};

}  // namespace tarnel
