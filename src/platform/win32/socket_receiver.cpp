// The receiving thread of the many-server port; see socket_receiver.h.
#include "platform/win32/socket_receiver.h"

#include <set>

#include "platform/win32/performance_clock.h"

namespace tarnel {

namespace {

constexpr int kMaxPacket = 65536;
// Wine tells a port-unreachable only in select's failed set, without setting the event: looked
// for this often.
constexpr DWORD kFailureLookMs = 20;

class Locked {
public:
    explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~Locked() { LeaveCriticalSection(&lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    CRITICAL_SECTION& lock_;
};

}  // namespace

SocketReceiver::SocketReceiver(const WinsockCalls& calls)
    : calls_(calls), readable_(new fd_set), failed_(new fd_set) {
    InitializeCriticalSection(&lock_);
    arrived_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ready_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (arrived_ && stop_ && ready_) {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
}

SocketReceiver::~SocketReceiver() {
    if (thread_) {
        SetEvent(stop_);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
    }
    for (const auto& [socket, peer] : watched_) {
        calls_.closeSocket(socket);
    }
    for (const SOCKET socket : dropped_) {
        calls_.closeSocket(socket);
    }
    for (const HANDLE event : {arrived_, stop_, ready_}) {
        if (event) {
            CloseHandle(event);
        }
    }
    DeleteCriticalSection(&lock_);
}

bool SocketReceiver::Watch(SOCKET socket, const Endpoint& peer) {
    // Makes the socket non-blocking too, so that a look reads it until it is empty.
    if (calls_.signalOn(socket, arrived_, FD_READ) == SOCKET_ERROR) {
        return false;
    }
    Locked locked(lock_);
    watched_.emplace(socket, peer);
    return true;
}

void SocketReceiver::Drop(SOCKET socket) {
    Locked locked(lock_);
    if (watched_.erase(socket) > 0) {
        dropped_.push_back(socket);
    }
}

PortDatagram SocketReceiver::Next(unsigned timeoutMs) {
    const std::uint64_t end = PerformanceMs() + timeoutMs;
    for (;;) {
        {
            Locked locked(lock_);
            if (!queue_.empty()) {
                PortDatagram next = std::move(queue_.front());
                queue_.pop_front();
                return next;
            }
        }
        const std::uint64_t now = PerformanceMs();
        if (now >= end || WaitForSingleObject(ready_, DWORD(end - now)) != WAIT_OBJECT_0) {
            Locked locked(lock_);
            if (queue_.empty()) {
                return {};
            }
        }
    }
}

DWORD WINAPI SocketReceiver::Run(void* self) {
    static_cast<SocketReceiver*>(self)->Receive();
    return 0;
}

void SocketReceiver::Receive() {
    const HANDLE events[] = {arrived_, stop_};
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(2, events, FALSE, kFailureLookMs);
        const std::uint64_t at = PerformanceMs();
        if (woken == WAIT_OBJECT_0 + 1) {
            return;
        }
        {
            Locked locked(lock_);
            for (const SOCKET socket : dropped_) {
                calls_.closeSocket(socket);
            }
            dropped_.clear();
        }
        // Reset before the look: what comes during it sets the event again.
        if (woken == WAIT_OBJECT_0) {
            ResetEvent(arrived_);
        }
        ReadReady(at);
    }
}

void SocketReceiver::ReadReady(std::uint64_t at) {
    std::vector<std::pair<SOCKET, Endpoint>> sockets;
    {
        Locked locked(lock_);
        sockets.assign(watched_.begin(), watched_.end());
    }
    if (sockets.empty()) {
        return;
    }
    FD_ZERO(readable_.get());
    FD_ZERO(failed_.get());
    std::map<SOCKET, Endpoint> peers;
    for (const auto& [socket, peer] : sockets) {
        FD_SET(socket, readable_.get());
        FD_SET(socket, failed_.get());
        peers.emplace(socket, peer);
    }
    timeval now = {0, 0};
    if (calls_.wait(0, readable_.get(), nullptr, failed_.get(), &now) <= 0) {
        return;
    }
    std::vector<PortDatagram> read;
    std::set<SOCKET> done;
    for (u_int i = 0; i < failed_->fd_count; ++i) {
        const SOCKET socket = failed_->fd_array[i];
        int error = 0;
        int size = sizeof error;
        if (calls_.socketOption(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                                &size) == 0 &&
            error != 0) {
            read.push_back({StatusOfSocketError(error), peers[socket], {}, at});
            done.insert(socket);
        }
    }
    for (u_int i = 0; i < readable_->fd_count; ++i) {
        const SOCKET socket = readable_->fd_array[i];
        if (!done.count(socket)) {
            ReadAll(socket, peers[socket], at, read);
        }
    }
    if (read.empty()) {
        return;
    }
    {
        Locked locked(lock_);
        for (PortDatagram& datagram : read) {
            queue_.push_back(std::move(datagram));
        }
    }
    SetEvent(ready_);
}

void SocketReceiver::ReadAll(SOCKET socket, const Endpoint& peer, std::uint64_t at,
                             std::vector<PortDatagram>& read) {
    for (;;) {
        buffer_.resize(kMaxPacket);
        const int got = calls_.receivePacket(socket, &buffer_[0], kMaxPacket, 0);
        if (got == SOCKET_ERROR) {
            const int error = calls_.lastError();
            if (error == WSAEWOULDBLOCK) {
                return;
            }
            // Larger than any reply: the cut packet it is, which no reply matches.
            if (error != WSAEMSGSIZE) {
                read.push_back({StatusOfSocketError(error), peer, {}, at});
                return;
            }
        } else {
            buffer_.resize(std::size_t(got));
        }
        read.push_back({NetStatus::Ok, peer, buffer_, at});
    }
}

}  // namespace tarnel
