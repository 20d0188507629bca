// Registry keys and the shell's notice; see win32_registry.h.
#include "platform/win32/win32_registry.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/win32/code_page.h"
#include "platform/win32/owners.h"
#include "platform/win32/system_library.h"

namespace tarnel {

namespace {

// Loaded at the first registration: a launch needs no registry.
constexpr const char* kAdvapi = "advapi32.dll";

class Win32RegistryKey : public RegistryKey {
public:
    explicit Win32RegistryKey(RegistryKeyHandle key) : key_(std::move(key)) {}

    // The stored size counts the terminating zero, as the system expects of a string value.
    bool SetString(const std::string& name, const std::string& text) override {
        const std::wstring wide = Wide(text);
        return Set(name, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                   (wide.size() + 1) * sizeof(wchar_t));
    }
    bool SetBinary(const std::string& name, const std::vector<std::uint8_t>& bytes) override {
        return Set(name, REG_BINARY, bytes.data(), bytes.size());
    }

private:
    bool Set(const std::string& name, DWORD type, const BYTE* data, std::size_t size) {
        static const auto set = SystemFunction<decltype(RegSetValueExW)>(kAdvapi, "RegSetValueExW");
        return set &&
               set(key_.Get(), Wide(name).c_str(), 0, type, data, DWORD(size)) == ERROR_SUCCESS;
    }

    RegistryKeyHandle key_;
};

}  // namespace

// Only the right to set values is asked for: it is all the program needs, and a narrower request
// is refused less often.
std::unique_ptr<RegistryKey> Win32Registry::CreateKey(RegistryRoot root, const std::string& path) {
    HKEY base = HKEY_CLASSES_ROOT;
    std::string subkey = path;
    if (root == RegistryRoot::CurrentUserClasses) {
        base = HKEY_CURRENT_USER;
        subkey = "Software\\Classes\\" + path;
    }
    HKEY key = nullptr;
    static const auto create =
        SystemFunction<decltype(RegCreateKeyExW)>(kAdvapi, "RegCreateKeyExW");
    if (!create || create(base, Wide(subkey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return std::make_unique<Win32RegistryKey>(RegistryKeyHandle(key));
}

void Win32Registry::NotifyAssociationsChanged() {
    if (auto notify = SystemFunction<decltype(SHChangeNotify)>("shell32.dll", "SHChangeNotify")) {
        notify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    }
}

}  // namespace tarnel
