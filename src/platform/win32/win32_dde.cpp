// A DDE client conversation in UTF-16; see win32_dde.h.
#include "platform/win32/win32_dde.h"

#include <windows.h>
#include <ddeml.h>

#include "platform/win32/code_page.h"

namespace tarnel {

namespace {

// Long enough for a shell that builds a shortcut per command; short enough that a hung server
// does not hold the window for long.
const DWORD kExecuteTimeoutMs = 5000;

// A client-only instance is sent no server transactions; the notices it could still get are of
// no interest here.
HDDEDATA CALLBACK IgnoreDdeEvents(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return nullptr;
}

}  // namespace

bool Win32DdeConversation::StartInstance() {
    if (!instance_) {
        DWORD instance = 0;
        if (DdeInitializeW(&instance, IgnoreDdeEvents, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
            return false;
        }
        instance_.Reset(instance);
    }
    return true;
}

bool Win32DdeConversation::Open(const std::string& service, const std::string& topic) {
    Close();
    if (!StartInstance()) {
        return false;
    }
    const DdeStringHandle serviceName(
        instance_.Get(),
        DdeCreateStringHandleW(instance_.Get(), Wide(service).c_str(), CP_WINUNICODE));
    const DdeStringHandle topicName(
        instance_.Get(),
        DdeCreateStringHandleW(instance_.Get(), Wide(topic).c_str(), CP_WINUNICODE));
    if (!serviceName || !topicName) {
        return false;
    }
    conversation_.Reset(DdeConnect(instance_.Get(), serviceName.Get(), topicName.Get(), nullptr));
    return IsOpen();
}

bool Win32DdeConversation::IsOpen() const {
    return static_cast<bool>(conversation_);
}

// Only an acknowledged transaction counts: a server that answers "not processed" (Program Manager
// refusing the command) or "busy" has not carried it out, just as one that never answered. The
// command goes in UTF-16, so that a path outside the ANSI code page reaches the server whole; a
// command that is not well-formed UTF-8 is not sent at all.
bool Win32DdeConversation::Execute(const std::string& command) {
    if (!conversation_) {
        return false;
    }
    std::wstring text = Wide(command);
    if (text.empty()) {
        return false;
    }
    const HDDEDATA done = DdeClientTransaction(
        reinterpret_cast<LPBYTE>(text.data()), DWORD((text.size() + 1) * sizeof(wchar_t)),
        conversation_.Get(), nullptr, CF_UNICODETEXT, XTYP_EXECUTE, kExecuteTimeoutMs, nullptr);
    return done != nullptr;
}

void Win32DdeConversation::Close() {
    conversation_.Reset();
}

}  // namespace tarnel
