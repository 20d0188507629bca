// A DDE client conversation; see win32_dde.h.
#include "platform/win32/win32_dde.h"

#include <windows.h>
#include <ddeml.h>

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
        if (DdeInitializeA(&instance, IgnoreDdeEvents, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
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
        instance_.Get(), DdeCreateStringHandleA(instance_.Get(), service.c_str(), CP_WINANSI));
    const DdeStringHandle topicName(
        instance_.Get(), DdeCreateStringHandleA(instance_.Get(), topic.c_str(), CP_WINANSI));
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
// refusing the command) or "busy" has not carried it out, just as one that never answered.
bool Win32DdeConversation::Execute(const std::string& command) {
    if (!conversation_) {
        return false;
    }
    std::string text = command;
    const HDDEDATA done = DdeClientTransaction(reinterpret_cast<LPBYTE>(text.data()),
                                               DWORD(text.size() + 1), conversation_.Get(), nullptr,
                                               CF_TEXT, XTYP_EXECUTE, kExecuteTimeoutMs, nullptr);
    return done != nullptr;
}

void Win32DdeConversation::Close() {
    conversation_.Reset();
}

}  // namespace tarnel
