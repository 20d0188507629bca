// Many game servers asked at once through Winsock: a connected UDP socket per server, all waited
// on in one select, so that a port-unreachable is told by the socket it arrives on; and host names
// looked up on a pool of threads of its own.
#pragma once
#include <cstddef>

#include "platform/query_port.h"

namespace tarnel {

class NameLookups;

class Win32ServerPorts : public ServerPorts {
public:
    // Names are looked up on up to `lookupThreads` threads at once.
    explicit Win32ServerPorts(std::size_t lookupThreads);
    // Nothing when Winsock cannot be loaded or started.
    std::unique_ptr<QueryPort> OpenPort() override;
    HostLookup Lookup(const std::string& host) override;

private:
    std::size_t lookupThreads_;
    NameLookups* lookups_ = nullptr;
};

}  // namespace tarnel
