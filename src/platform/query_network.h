// The UDP socket and the clock that a server query runs over, so that its schedule is tested
// without a network and without waiting.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tarnel {

enum class NetStatus {
    Ok,
    TimedOut,
    PortUnreachable,     // the peer's system answered that no program listens on the port
    NetworkUnreachable,  // no route to the peer, or the packet's time ran out on the way
    Failed,              // any other refusal of the system
};

struct Datagram {
    NetStatus status = NetStatus::TimedOut;
    std::string packet;  // with Ok
    // On the network's clock, when it came in, where the socket knows; 0 when it does not.
    std::uint64_t receivedAtMs = 0;
};

// A socket bound to one peer: it sends only there and receives only what comes from there (the
// peer's address and port), whatever the packets claim about themselves.
class QuerySocket {
public:
    virtual ~QuerySocket() = default;
    virtual NetStatus Send(std::string_view packet) = 0;
    // The next packet from the peer, or what went wrong; waits at most `timeoutMs`.
    virtual Datagram Receive(unsigned timeoutMs) = 0;
};

struct QueryConnection {
    enum class Result {
        Connected,
        UnknownHost,
        NotResolved,      // the name was not resolved within the time given
        ResolveTryLater,  // the name service could not be reached now
        NetworkUnreachable,
        Failed,
    };
    Result result = Result::Failed;
    std::unique_ptr<QuerySocket> socket;  // when Connected
    std::string address;                  // the peer's numeric address, when Connected
};

class QueryNetwork {
public:
    virtual ~QueryNetwork() = default;
    // Resolves the host (a numeric address or a name) within `timeoutMs`, the window staying
    // responsive meanwhile, and makes a socket bound to it.
    virtual QueryConnection Connect(const std::string& host, std::uint16_t port,
                                    unsigned timeoutMs) = 0;
    // A steady clock in milliseconds, from an arbitrary start.
    virtual std::uint64_t NowMs() = 0;
};

}  // namespace tarnel
