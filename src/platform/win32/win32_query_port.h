// Many game servers asked at once through Winsock: a connected UDP socket per server, all waited
// on in one select, so that a port-unreachable is told by the socket it arrives on; and host names
// looked up on a thread of their own.
#pragma once
#include "platform/query_port.h"

namespace tarnel {

class Win32ServerPorts : public ServerPorts {
public:
    // Nothing when Winsock cannot be loaded or started.
    std::unique_ptr<QueryPort> OpenPort() override;
    HostLookup Lookup(const std::string& host) override;
};

}  // namespace tarnel
