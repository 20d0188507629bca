// A thread of its own that waits on many UDP sockets and reads each datagram the moment it comes,
// stamped with the performance counter: a ping never carries the sends and the work the caller
// was doing when the answer came in.
#pragma once
#define FD_SETSIZE 4200  // every server a check or a find may ask, with the masters
#include <winsock2.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/query_port.h"
#include "platform/win32/winsock_calls.h"

namespace tarnel {

class SocketReceiver {
public:
    // False from Started() when the thread or its events could not be made.
    explicit SocketReceiver(const WinsockCalls& calls);
    ~SocketReceiver();
    SocketReceiver(const SocketReceiver&) = delete;
    SocketReceiver& operator=(const SocketReceiver&) = delete;

    bool Started() const { return thread_ != nullptr; }
    // Waits on the socket from now on, its datagrams told by `peer`; false when the system refuses.
    bool Watch(SOCKET socket, const Endpoint& peer);
    // Nothing more is read from the socket; the thread closes it.
    void Drop(SOCKET socket);
    // The next datagram read, or TimedOut after `timeoutMs`.
    PortDatagram Next(unsigned timeoutMs);

private:
    static DWORD WINAPI Run(void* self);
    void Receive();
    // One look at every socket: everything each holds goes to the ready queue.
    void ReadReady(std::uint64_t at);
    void ReadAll(SOCKET socket, const Endpoint& peer, std::uint64_t at,
                 std::vector<PortDatagram>& read);

    const WinsockCalls& calls_;
    CRITICAL_SECTION lock_;
    HANDLE arrived_ = nullptr;  // set by Winsock when any watched socket has something
    HANDLE stop_ = nullptr;     // the thread is to end
    HANDLE ready_ = nullptr;    // the ready queue has something
    HANDLE thread_ = nullptr;
    std::map<SOCKET, Endpoint> watched_;
    std::vector<SOCKET> dropped_;
    std::deque<PortDatagram> queue_;
    std::unique_ptr<fd_set> readable_;  // large: kept off the stack
    std::unique_ptr<fd_set> failed_;
    std::string buffer_;
};

}  // namespace tarnel
