// UDP sockets for server queries through Winsock's functions, looked up at first use; see
// win32_query_network.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32_query_network.h"

#include <memory>
#include <optional>
#include <string>

#include "core/servers/ipv4_address.h"
#include "platform/win32/performance_clock.h"
#include "platform/win32/winsock_calls.h"

namespace tarnel {

namespace {

constexpr int kMaxPacket = 65536;

std::string AddressText(const in_addr& address) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

class Win32QuerySocket : public QuerySocket {
public:
    Win32QuerySocket(const WinsockCalls& winsock, SOCKET handle) : ws_(winsock), socket_(handle) {}
    ~Win32QuerySocket() override { ws_.closeSocket(socket_); }
    Win32QuerySocket(const Win32QuerySocket&) = delete;
    Win32QuerySocket& operator=(const Win32QuerySocket&) = delete;

    NetStatus Send(std::string_view packet) override {
        if (ws_.sendPacket(socket_, packet.data(), int(packet.size()), 0) == SOCKET_ERROR) {
            return StatusOfSocketError(ws_.lastError());
        }
        return NetStatus::Ok;
    }

    Datagram Receive(unsigned timeoutMs) override {
        // Windows reports the peer's "port unreachable" on the next receive; Wine flags the socket
        // as failed instead, and keeps the error for SO_ERROR.
        fd_set readable;
        fd_set failed;
        FD_ZERO(&readable);
        FD_ZERO(&failed);
        FD_SET(socket_, &readable);
        FD_SET(socket_, &failed);
        timeval timeout = {long(timeoutMs / 1000), long(timeoutMs % 1000 * 1000)};
        const int ready = ws_.wait(0, &readable, nullptr, &failed, &timeout);
        const std::uint64_t at = PerformanceMs();
        if (ready == 0) {
            return {NetStatus::TimedOut, {}};
        }
        if (ready == SOCKET_ERROR) {
            return {StatusOfSocketError(ws_.lastError()), {}};
        }
        if (failed.fd_count > 0) {
            int error = 0;
            int size = sizeof error;
            if (ws_.socketOption(socket_, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                                 &size) == 0 &&
                error != 0) {
                return {StatusOfSocketError(error), {}};
            }
            if (readable.fd_count == 0) {
                return {NetStatus::TimedOut, {}};
            }
        }
        std::string packet(kMaxPacket, '\0');
        const int got = ws_.receivePacket(socket_, &packet[0], kMaxPacket, 0);
        if (got == SOCKET_ERROR) {
            const int error = ws_.lastError();
            // Larger than any reply: read as the cut packet it is, which no reply matches.
            if (error != WSAEMSGSIZE) {
                return {StatusOfSocketError(error), {}};
            }
            return {NetStatus::Ok, packet, at};
        }
        packet.resize(std::size_t(got));
        return {NetStatus::Ok, packet, at};
    }

private:
    const WinsockCalls& ws_;
    SOCKET socket_;
};

// A name resolved on a thread of its own, so that a slow name service holds neither the window nor
// the deadline. The thread owns a share of the state: a resolution given up on ends on its own.
struct Resolution {
    const WinsockCalls* ws = nullptr;
    std::string host;
    int error = 0;
    sockaddr_in address = {};
};

DWORD WINAPI Resolve(void* parameter) {
    const std::unique_ptr<std::shared_ptr<Resolution>> owned(
        static_cast<std::shared_ptr<Resolution>*>(parameter));
    Resolution& resolution = **owned;
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    resolution.error = resolution.ws->getAddrInfo(resolution.host.c_str(), nullptr, &hints, &found);
    if (resolution.error == 0) {
        if (found) {
            resolution.address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
            resolution.ws->freeAddrInfo(found);
        } else {
            resolution.error = WSAHOST_NOT_FOUND;
        }
    }
    return 0;
}

// Lets the window answer while waiting; false once a quit request came, which is left in the
// queue for the message loop.
bool DispatchPending() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(int(message.wParam));
            return false;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return true;
}

// Waits for the thread up to `timeoutMs`; false when the time ran out first.
bool WaitAnswering(HANDLE thread, unsigned timeoutMs) {
    const DWORD start = GetTickCount();
    bool answering = true;
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs) {
            return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
        }
        // After a quit request the queue would wake the wait at once: wait for the thread alone.
        if (!answering) {
            return WaitForSingleObject(thread, timeoutMs - elapsed) == WAIT_OBJECT_0;
        }
        const DWORD woken =
            MsgWaitForMultipleObjects(1, &thread, FALSE, timeoutMs - elapsed, QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) {
            return true;
        }
        if (woken != WAIT_OBJECT_0 + 1) {
            return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
        }
        answering = DispatchPending();
    }
}

// A socket bound to the peer: replies from any other address or port never reach the query.
QueryConnection ConnectTo(const WinsockCalls& ws, sockaddr_in address, std::uint16_t port) {
    QueryConnection connection;
    address.sin_port = u_short((port >> 8) | ((port & 0xFF) << 8));
    const SOCKET handle = ws.openSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (handle == INVALID_SOCKET) {
        return connection;
    }
    auto socket = std::make_unique<Win32QuerySocket>(ws, handle);
    if (ws.connectSocket(handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
        SOCKET_ERROR) {
        connection.result = StatusOfSocketError(ws.lastError()) == NetStatus::NetworkUnreachable
                                ? QueryConnection::Result::NetworkUnreachable
                                : QueryConnection::Result::Failed;
        return connection;
    }
    connection.result = QueryConnection::Result::Connected;
    connection.socket = std::move(socket);
    connection.address = AddressText(address.sin_addr);
    return connection;
}

}  // namespace

QueryConnection Win32QueryNetwork::Connect(const std::string& host, std::uint16_t port,
                                           unsigned timeoutMs) {
    QueryConnection connection;
    const WinsockCalls* ws = LoadedWinsock();
    if (!ws) {
        return connection;
    }
    if (host.empty()) {
        connection.result = QueryConnection::Result::UnknownHost;
        return connection;
    }
    auto resolution = std::make_shared<Resolution>();
    resolution->ws = ws;
    resolution->host = host;
    resolution->address.sin_family = AF_INET;
    // A numeric address is read as every other reading of a server file reads it (decimal, leading
    // zeros read past), never by the resolver, which may take them for octal.
    if (const std::optional<std::uint32_t> numeric = ParseIpv4(host)) {
        auto* bytes = reinterpret_cast<unsigned char*>(&resolution->address.sin_addr);
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<unsigned char>(*numeric >> (24 - 8 * i));
        }
        return ConnectTo(*ws, resolution->address, port);
    }
    auto* share = new std::shared_ptr<Resolution>(resolution);
    const HANDLE thread = CreateThread(nullptr, 0, Resolve, share, 0, nullptr);
    if (!thread) {
        delete share;
        return connection;
    }
    const bool resolved = WaitAnswering(thread, timeoutMs);
    CloseHandle(thread);
    if (!resolved) {
        connection.result = QueryConnection::Result::NotResolved;
        return connection;
    }
    if (resolution->error == WSATRY_AGAIN) {
        connection.result = QueryConnection::Result::ResolveTryLater;
        return connection;
    }
    if (resolution->error != 0) {
        connection.result = QueryConnection::Result::UnknownHost;
        return connection;
    }
    return ConnectTo(*ws, resolution->address, port);
}

std::uint64_t Win32QueryNetwork::NowMs() {
    return PerformanceMs();
}

}  // namespace tarnel
