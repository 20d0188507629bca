// The table of summary dialects; see summary_dialects.h.
#include "core/summary_dialects.h"

#include <iterator>

namespace tarnel {

namespace {

std::string NetQuakeRequest(std::string_view) {
    return ServerInfoRequest();
}

std::optional<ServerInfo> NetQuakeSummary(std::string_view packet, std::string_view) {
    QueryReply reply = ParseQueryReply(packet);
    if (reply.kind != QueryReply::Kind::Server) {
        return std::nullopt;
    }
    return reply.server;
}

constexpr SummaryDialect kDialects[] = {
    {"NetQuake", NetQuakeRequest, NetQuakeSummary},
};

}  // namespace

const SummaryDialect* SummaryDialects() {
    return kDialects;
}

std::size_t SummaryDialectCount() {
    return std::size(kDialects);
}

}  // namespace tarnel
