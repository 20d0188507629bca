// The system's text for an error code; see system_message.h.
#include "platform/win32/system_message.h"

#include <windows.h>

#include "platform/win32/code_page.h"

namespace tarnel {

std::string SystemMessage(std::uint32_t code) {
    // Wide, so that a system language beyond the code page reads whole.
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = Utf8(std::wstring_view(buffer ? buffer : L"", length));
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) {
        text.pop_back();
    }
    return text.empty() ? "System error " + std::to_string(code) : text;
}

}  // namespace tarnel
