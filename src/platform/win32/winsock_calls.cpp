// Winsock loaded at first use; see winsock_calls.h.
#include "platform/win32/winsock_calls.h"

#include "platform/win32/system_library.h"

namespace tarnel {

namespace {

constexpr const char* kWinsock = "ws2_32.dll";

template <class Function>
bool Load(Function*& slot, const char* name) {
    slot = SystemFunction<Function>(kWinsock, name);
    return slot != nullptr;
}

}  // namespace

const WinsockCalls* LoadedWinsock() {
    static const WinsockCalls* loaded = []() -> const WinsockCalls* {
        static WinsockCalls w;
        const bool all = Load(w.startup, "WSAStartup") && Load(w.lastError, "WSAGetLastError") &&
                         Load(w.getAddrInfo, "getaddrinfo") &&
                         Load(w.freeAddrInfo, "freeaddrinfo") && Load(w.openSocket, "socket") &&
                         Load(w.connectSocket, "connect") && Load(w.sendPacket, "send") &&
                         Load(w.receivePacket, "recv") && Load(w.wait, "select") &&
                         Load(w.closeSocket, "closesocket") && Load(w.socketOption, "getsockopt");
        WSADATA data;
        return all && w.startup(MAKEWORD(2, 2), &data) == 0 ? &w : nullptr;
    }();
    return loaded;
}

NetStatus StatusOfSocketError(int error) {
    switch (error) {
        // A UDP socket reports the peer's "port unreachable" on its next call; Windows names it
        // a reset, Wine on Linux a refusal.
        case WSAECONNRESET:
        case WSAECONNREFUSED:
            return NetStatus::PortUnreachable;
        // Windows reports a "time exceeded" on the way as a reset of the network.
        case WSAENETUNREACH:
        case WSAEHOSTUNREACH:
        case WSAENETRESET:
        case WSAENETDOWN:
            return NetStatus::NetworkUnreachable;
        default:
            return NetStatus::Failed;
    }
}

}  // namespace tarnel
