// The many-server port over Winsock; see win32_query_port.h.
//
// Why a socket per server: an unconnected UDP socket does not say reliably which server a
// port-unreachable was for (Windows fails the next recvfrom with WSAECONNRESET; Wine reports
// nothing at all), while a connected one reports it on that socket alone, on both, and lets the
// system drop packets from any other source.
#define FD_SETSIZE 4200  // every server a check or a find may ask, with the masters
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32_query_port.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "core/servers/ipv4_address.h"
#include "platform/win32/performance_clock.h"
#include "platform/win32/winsock_calls.h"

namespace tarnel {

namespace {

constexpr int kMaxPacket = 65536;

class Win32QueryPort : public QueryPort {
public:
    explicit Win32QueryPort(const WinsockCalls& calls)
        : calls_(calls), readable_(new fd_set), failed_(new fd_set) {}
    ~Win32QueryPort() override {
        for (const auto& [endpoint, handle] : sockets_) {
            calls_.closeSocket(handle);
        }
    }
    Win32QueryPort(const Win32QueryPort&) = delete;
    Win32QueryPort& operator=(const Win32QueryPort&) = delete;

    NetStatus SendTo(const Endpoint& to, std::string_view packet) override {
        SOCKET handle = INVALID_SOCKET;
        if (const NetStatus made = SocketFor(to, handle); made != NetStatus::Ok) {
            return made;
        }
        if (calls_.sendPacket(handle, packet.data(), int(packet.size()), 0) == SOCKET_ERROR) {
            return StatusOfSocketError(calls_.lastError());
        }
        return NetStatus::Ok;
    }

    void Close(const Endpoint& to) override {
        const auto known = sockets_.find(to);
        if (known == sockets_.end()) {
            return;
        }
        calls_.closeSocket(known->second);
        peers_.erase(known->second);
        sockets_.erase(known);
    }

    std::uint64_t NowMs() override { return PerformanceMs(); }

    PortDatagram Receive(unsigned timeoutMs) override {
        if (ready_.empty()) {
            WaitForAny(timeoutMs);
        }
        if (ready_.empty()) {
            return {};
        }
        PortDatagram next = std::move(ready_.front());
        ready_.pop_front();
        return next;
    }

private:
    NetStatus SocketFor(const Endpoint& to, SOCKET& handle) {
        if (const auto known = sockets_.find(to); known != sockets_.end()) {
            handle = known->second;
            return NetStatus::Ok;
        }
        if (sockets_.size() >= FD_SETSIZE) {
            return NetStatus::Failed;
        }
        handle = calls_.openSocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (handle == INVALID_SOCKET) {
            return StatusOfSocketError(calls_.lastError());
        }
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        // In network order, byte by byte: htonl would make the program import Winsock at start.
        auto* bytes = reinterpret_cast<unsigned char*>(&address.sin_addr);
        auto* port = reinterpret_cast<unsigned char*>(&address.sin_port);
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<unsigned char>(to.address >> (24 - 8 * i));
        }
        port[0] = static_cast<unsigned char>(to.port >> 8);
        port[1] = static_cast<unsigned char>(to.port);
        if (calls_.connectSocket(handle, reinterpret_cast<const sockaddr*>(&address),
                                 sizeof address) == SOCKET_ERROR) {
            const NetStatus status = StatusOfSocketError(calls_.lastError());
            calls_.closeSocket(handle);
            return status;
        }
        sockets_.emplace(to, handle);
        peers_.emplace(handle, to);
        return NetStatus::Ok;
    }

    // Every packet and failure the sockets hold goes into the ready queue, each stamped with the
    // moment the wait saw it: a socket read once per wait overflows under a burst. Only open
    // sockets are waited on: a server done with has left the wait, so its cost follows the servers
    // still asked, not all those ever asked.
    void WaitForAny(unsigned timeoutMs) {
        FD_ZERO(readable_.get());
        FD_ZERO(failed_.get());
        for (const auto& [endpoint, handle] : sockets_) {
            FD_SET(handle, readable_.get());
            FD_SET(handle, failed_.get());
        }
        timeval timeout = {long(timeoutMs / 1000), long(timeoutMs % 1000 * 1000)};
        if (sockets_.empty()) {
            // select fails on empty sets; there is nothing to hear of anyway.
            Sleep(timeoutMs);
            return;
        }
        if (calls_.wait(0, readable_.get(), nullptr, failed_.get(), &timeout) <= 0) {
            return;
        }
        const std::uint64_t at = PerformanceMs();
        std::set<SOCKET> done;
        // Wine flags a port-unreachable only as a failure, kept for SO_ERROR.
        for (u_int i = 0; i < failed_->fd_count; ++i) {
            const SOCKET handle = failed_->fd_array[i];
            int error = 0;
            int size = sizeof error;
            if (calls_.socketOption(handle, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                                    &size) == 0 &&
                error != 0) {
                ready_.push_back({StatusOfSocketError(error), peers_[handle], {}, at});
                done.insert(handle);
            }
        }
        // The sockets read are looked at again until none has more: one look for all of them
        // costs less than a refused read for each.
        std::vector<SOCKET> read;
        for (u_int i = 0; i < readable_->fd_count; ++i) {
            if (!done.count(readable_->fd_array[i])) {
                read.push_back(readable_->fd_array[i]);
            }
        }
        while (!read.empty()) {
            FD_ZERO(readable_.get());
            for (const SOCKET handle : read) {
                if (ReceiveFrom(handle, at)) {
                    FD_SET(handle, readable_.get());
                }
            }
            timeval now = {0, 0};
            read.clear();
            if (readable_->fd_count > 0 &&
                calls_.wait(0, readable_.get(), nullptr, nullptr, &now) > 0) {
                read.assign(readable_->fd_array, readable_->fd_array + readable_->fd_count);
            }
        }
    }

    // False when the socket failed: nothing more is read from it.
    bool ReceiveFrom(SOCKET handle, std::uint64_t at) {
        buffer_.resize(kMaxPacket);
        const int got = calls_.receivePacket(handle, &buffer_[0], kMaxPacket, 0);
        if (got == SOCKET_ERROR) {
            const int error = calls_.lastError();
            // Larger than any reply: the cut packet it is, which no reply matches.
            if (error != WSAEMSGSIZE) {
                ready_.push_back({StatusOfSocketError(error), peers_[handle], {}, at});
                return false;
            }
        } else {
            buffer_.resize(std::size_t(got));
        }
        ready_.push_back({NetStatus::Ok, peers_[handle], buffer_, at});
        return true;
    }

    const WinsockCalls& calls_;
    std::map<Endpoint, SOCKET> sockets_;
    std::map<SOCKET, Endpoint> peers_;
    std::unique_ptr<fd_set> readable_;  // large: kept off the stack
    std::unique_ptr<fd_set> failed_;
    std::deque<PortDatagram> ready_;
    std::string buffer_;
};

}  // namespace

// Names looked up on a few threads at once, in the order asked (the checked server's first), the
// results kept for the program's run.
class NameLookups {
public:
    explicit NameLookups(std::size_t threads) : threads_(threads) {
        InitializeCriticalSection(&lock_);
    }

    HostLookup Lookup(const WinsockCalls& calls, const std::string& name) {
        EnterCriticalSection(&lock_);
        HostLookup result;
        result.result = HostLookup::Result::Pending;
        if (const auto found = results_.find(name); found != results_.end()) {
            result = found->second;
        } else if (asked_.insert(name).second) {
            queue_.push_back(name);
            calls_ = &calls;
            if (running_ < threads_ && running_ < queue_.size()) {
                HANDLE thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
                if (thread) {
                    ++running_;
                    CloseHandle(thread);
                } else if (running_ == 0) {
                    queue_.pop_back();
                    result.result = HostLookup::Result::Failed;
                    results_[name] = result;
                }
            }
        }
        LeaveCriticalSection(&lock_);
        return result;
    }

private:
    static DWORD WINAPI Run(void* self) {
        static_cast<NameLookups*>(self)->LookUpQueued();
        return 0;
    }

    void LookUpQueued() {
        for (;;) {
            EnterCriticalSection(&lock_);
            if (queue_.empty()) {
                --running_;
                LeaveCriticalSection(&lock_);
                return;
            }
            const std::string name = queue_.front();
            queue_.pop_front();
            LeaveCriticalSection(&lock_);
            const HostLookup found = LookUp(name);
            EnterCriticalSection(&lock_);
            results_[name] = found;
            LeaveCriticalSection(&lock_);
        }
    }

    HostLookup LookUp(const std::string& name) const {
        addrinfo hints = {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        addrinfo* found = nullptr;
        HostLookup result;
        const int error = calls_->getAddrInfo(name.c_str(), nullptr, &hints, &found);
        if (error == 0 && found) {
            result.result = HostLookup::Result::Found;
            const auto* bytes = reinterpret_cast<const unsigned char*>(
                &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr);
            result.address = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                             std::uint32_t(bytes[2]) << 8 | bytes[3];
            calls_->freeAddrInfo(found);
        } else {
            result.result = error == WSATRY_AGAIN ? HostLookup::Result::TryLater
                                                  : HostLookup::Result::UnknownHost;
        }
        return result;
    }

    CRITICAL_SECTION lock_;
    const WinsockCalls* calls_ = nullptr;
    std::map<std::string, HostLookup> results_;
    std::set<std::string> asked_;
    std::deque<std::string> queue_;
    std::size_t running_ = 0;  // threads
    const std::size_t threads_;
};

Win32ServerPorts::Win32ServerPorts(std::size_t lookupThreads) : lookupThreads_(lookupThreads) {}

std::unique_ptr<QueryPort> Win32ServerPorts::OpenPort() {
    const WinsockCalls* calls = LoadedWinsock();
    if (!calls) {
        return nullptr;
    }
    return std::make_unique<Win32QueryPort>(*calls);
}

HostLookup Win32ServerPorts::Lookup(const std::string& host) {
    if (const auto address = ParseIpv4(host)) {
        return {HostLookup::Result::Found, *address};
    }
    const WinsockCalls* calls = LoadedWinsock();
    if (host.empty() || !calls) {
        return {host.empty() ? HostLookup::Result::UnknownHost : HostLookup::Result::Failed, 0};
    }
    // Never destroyed: a lookup the system holds for seconds may outlast its road.
    if (!lookups_) {
        lookups_ = new NameLookups(lookupThreads_);
    }
    return lookups_->Lookup(*calls, host);
}

}  // namespace tarnel
