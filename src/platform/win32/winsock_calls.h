// Winsock's functions, looked up in the system's ws2_32.dll at the first check and started once:
// no other road loads it.
#pragma once
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/query_network.h"

namespace tarnel {

struct WinsockCalls {
    decltype(WSAStartup)* startup = nullptr;
    decltype(WSAGetLastError)* lastError = nullptr;
    decltype(getaddrinfo)* getAddrInfo = nullptr;
    decltype(freeaddrinfo)* freeAddrInfo = nullptr;
    decltype(socket)* openSocket = nullptr;
    decltype(connect)* connectSocket = nullptr;
    decltype(send)* sendPacket = nullptr;
    decltype(recv)* receivePacket = nullptr;
    decltype(select)* wait = nullptr;
    decltype(closesocket)* closeSocket = nullptr;
    decltype(getsockopt)* socketOption = nullptr;
};

// Kept until the program ends; nullptr when a function is missing or Winsock does not start.
const WinsockCalls* LoadedWinsock();

// A socket call's error as the check tells it apart.
NetStatus StatusOfSocketError(int error);

}  // namespace tarnel
