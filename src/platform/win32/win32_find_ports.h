// The find road's many-server port: the check's sockets, with every host name looked up on a
// thread of its own, all at once, so that one slow name holds up no other.
#pragma once
#include "platform/query_port.h"

namespace tarnel {

class Win32FindPorts : public ServerPorts {
public:
    // Nothing when Winsock cannot be loaded or started.
    std::unique_ptr<QueryPort> OpenPort() override;
    HostLookup Lookup(const std::string& host) override;
};

}  // namespace tarnel
