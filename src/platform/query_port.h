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
    // On the port's clock, when the port found it come in (not when it was handed out): a ping
    // taken from it carries none of the caller's other work. Not with TimedOut.
    std::uint64_t receivedAtMs = 0;
};

class QueryPort {
public:
    virtual ~QueryPort() = default;
    // A refusal concerns this server only; the port goes on for the others.
    virtual NetStatus SendTo(const Endpoint& to, std::string_view packet) = 0;
    // The next packet from a server sent to, or the next failure reported for one; waits at most
    // `timeoutMs`. Packets from anywhere else are never handed out.
    virtual PortDatagram Receive(unsigned timeoutMs) = 0;
    // Nothing more is wanted from this server: it leaves the wait, and whatever it sends later is
    // dropped. A later SendTo opens it again.
    virtual void Close(const Endpoint& to) = 0;
    // The steady clock in milliseconds that datagrams are stamped by; the caller's clock too.
    virtual std::uint64_t NowMs() = 0;
};

struct HostLookup {
    // TryLater: the name service could not be reached now.
    enum class Result { Found, Pending, UnknownHost, TryLater, Failed };
    Result result = Result::Failed;
    std::uint32_t address = 0;  // with Found
};

class ServerPorts {
public:
    virtual ~ServerPorts() = default;
    // Nothing when the system offers no network at all.
    virtual std::unique_ptr<QueryPort> OpenPort() = 0;
    // A numeric address (ParseIpv4) is found at once, without the resolver; a name may be
    // Pending, looked up meanwhile (several at once) without holding the caller: ask again later.
    virtual HostLookup Lookup(const std::string& host) = 0;
};

}  // namespace tarnel
