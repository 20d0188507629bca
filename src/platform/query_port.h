// Datagrams to and from many game servers at once over one wait, each reply and each failure told
// by the server it concerns, and the host lookups that name those servers.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/query_network.h"

namespace tarnel {

// An IPv4 address (in host order, 127.0.0.1 is 0x7F000001) and a port.
struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

inline bool operator==(const Endpoint& a, const Endpoint& b) {
    return a.address == b.address && a.port == b.port;
}
inline bool operator!=(const Endpoint& a, const Endpoint& b) {
    return !(a == b);
}
inline bool operator<(const Endpoint& a, const Endpoint& b) {
    return a.address != b.address ? a.address < b.address : a.port < b.port;
}

struct PortDatagram {
    NetStatus status = NetStatus::TimedOut;
    Endpoint from;       // the server the packet or the failure concerns; not with TimedOut
    std::string packet;  // with Ok
};

class QueryPort {
public:
    virtual ~QueryPort() = default;
    // A refusal concerns this server only; the port goes on for the others.
    virtual NetStatus SendTo(const Endpoint& to, std::string_view packet) = 0;
    // The next packet from a server sent to, or the next failure reported for one; waits at most
    // `timeoutMs`. Packets from anywhere else are never handed out.
    virtual PortDatagram Receive(unsigned timeoutMs) = 0;
};

struct HostLookup {
    enum class Result { Found, Pending, UnknownHost, Failed };
    Result result = Result::Failed;
    std::uint32_t address = 0;  // with Found
};

class ServerPorts {
public:
    virtual ~ServerPorts() = default;
    // Nothing when the system offers no network at all.
    virtual std::unique_ptr<QueryPort> OpenPort() = 0;
    // A numeric address is found at once; a name may be Pending, looked up meanwhile without
    // holding the caller: ask again later.
    virtual HostLookup Lookup(const std::string& host) = 0;
};

}  // namespace tarnel
