// Server queries over Winsock, loaded from the system directory at the first check, so that no
// other road pays for it; the clock is the system's performance counter.
#pragma once
#include "platform/query_network.h"

namespace tarnel {

class Win32QueryNetwork : public QueryNetwork {
public:
    // A Winsock that cannot be loaded or started fails each connection (Failed).
    QueryConnection Connect(const std::string& host, std::uint16_t port,
                            unsigned timeoutMs) override;
    std::uint64_t NowMs() override;
};

}  // namespace tarnel
