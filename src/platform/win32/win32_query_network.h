// Server queries over Winsock, loaded from the system directory at the first check, so that no
// other road pays for it; the clock is the system's tick count.
#pragma once
#include "platform/query_network.h"

namespace tarnel {

class Win32QueryNetwork : public QueryNetwork {
public:
    // A Winsock that cannot be loaded or started fails each connection (Failed).
    QueryConnection Connect(const std::string& host, std::uint16_t port) override;
    std::uint64_t NowMs() override;

private:
    unsigned long lastTicks_ = 0;  // of the system's 32-bit tick count
    std::uint64_t elapsedMs_ = 0;
};

}  // namespace tarnel
