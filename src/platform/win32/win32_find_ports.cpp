// The find road's port and its lookups all at once; see win32_find_ports.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/win32/win32_find_ports.h"

#include <map>

#include "core/ipv4_address.h"
#include "platform/win32/win32_query_port.h"
#include "platform/win32/winsock_calls.h"

namespace tarnel {

namespace {

// The results are kept for the program's run. Never destroyed: a lookup the system holds for
// seconds may outlast the road.
class ParallelLookups {
public:
    explicit ParallelLookups(const WinsockCalls& calls) : calls_(calls) {
        InitializeCriticalSection(&lock_);
    }

    HostLookup Lookup(const std::string& name) {
        EnterCriticalSection(&lock_);
        HostLookup result;
        result.result = HostLookup::Result::Pending;
        if (const auto found = results_.find(name); found != results_.end()) {
            result = found->second;
        } else {
            results_[name] = result;
            auto* job = new Job{this, name};
            HANDLE thread = CreateThread(nullptr, 0, Run, job, 0, nullptr);
            if (thread) {
                CloseHandle(thread);
            } else {
                delete job;
                result.result = HostLookup::Result::Failed;
                results_[name] = result;
            }
        }
        LeaveCriticalSection(&lock_);
        return result;
    }

private:
    struct Job {
        ParallelLookups* owner;
        std::string name;
    };

    static DWORD WINAPI Run(void* argument) {
        Job* job = static_cast<Job*>(argument);
        const HostLookup found = job->owner->LookUp(job->name);
        EnterCriticalSection(&job->owner->lock_);
        job->owner->results_[job->name] = found;
        LeaveCriticalSection(&job->owner->lock_);
        delete job;
        return 0;
    }

    HostLookup LookUp(const std::string& name) const {
        addrinfo hints = {};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_protocol = IPPROTO_UDP;
        addrinfo* found = nullptr;
        HostLookup result;
        const int error = calls_.getAddrInfo(name.c_str(), nullptr, &hints, &found);
        if (error == 0 && found) {
            result.result = HostLookup::Result::Found;
            const auto* bytes = reinterpret_cast<const unsigned char*>(
                &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr);
            result.address = std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 |
                             std::uint32_t(bytes[2]) << 8 | bytes[3];
            calls_.freeAddrInfo(found);
        } else {
            result.result = error == WSATRY_AGAIN ? HostLookup::Result::Failed
                                                  : HostLookup::Result::UnknownHost;
        }
        return result;
    }

    const WinsockCalls& calls_;
    CRITICAL_SECTION lock_;
    std::map<std::string, HostLookup> results_;
};

}  // namespace

std::unique_ptr<QueryPort> Win32FindPorts::OpenPort() {
    return Win32ServerPorts().OpenPort();
}

HostLookup Win32FindPorts::Lookup(const std::string& host) {
    if (const auto address = ParseIpv4(host)) {
        return {HostLookup::Result::Found, *address};
    }
    const WinsockCalls* calls = LoadedWinsock();
    if (host.empty() || !calls) {
        return {host.empty() ? HostLookup::Result::UnknownHost : HostLookup::Result::Failed, 0};
    }
    static ParallelLookups* const lookups = new ParallelLookups(*calls);
    return lookups->Lookup(host);
}

}  // namespace tarnel
