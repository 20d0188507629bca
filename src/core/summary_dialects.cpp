// The table of summary dialects over the dialects' own requests and readers; see
// summary_dialects.h.
#include "core/summary_dialects.h"

#include <iterator>

#include "core/query_dialect.h"
#include "core/status_reply.h"

namespace tarnel {

namespace {

template <Dialect dialect>
std::string Request(std::string_view challenge) {
    return SummaryRequests(dialect, challenge).front();
}

// A reply that echoes a challenge counts only with this check's own.
template <Dialect dialect>
std::optional<ServerInfo> Summary(std::string_view packet, std::string_view challenge) {
    SummaryReply reply = ParseSummaryReply(packet, dialect);
    if (!reply.read || (dialect == Dialect::DarkPlaces && reply.challenge != challenge)) {
        return std::nullopt;
    }
    return std::move(reply.result.server);
}

template <Dialect dialect>
constexpr SummaryDialect Entry() {
    return {dialect, Request<dialect>, Summary<dialect>};
}

std::string GetInfoRequest(std::string_view challenge) {
    return "\xFF\xFF\xFF\xFFgetinfo " + std::string(challenge);
}

std::optional<ServerInfo> GetInfoSummary(std::string_view packet, std::string_view challenge) {
    StatusReply reply = ParseGetInfoReply(packet);
    if (!reply.read || reply.challenge != challenge) {
        return std::nullopt;
    }
    return std::move(reply.result.server);
}

// In the order of the sets' bits.
constexpr SummaryDialect kDialects[] = {
    Entry<Dialect::NetQuake>(),
    Entry<Dialect::DarkPlaces>(),
    Entry<Dialect::QuakeWorld>(),
    {Dialect::DarkPlaces, GetInfoRequest, GetInfoSummary},
};

}  // namespace

const SummaryDialect* SummaryDialects() {
    return kDialects;
}

std::size_t SummaryDialectCount() {
    return std::size(kDialects);
}

std::size_t SummaryDialectsIn(unsigned dialects) {
    std::size_t count = 0;
    for (std::size_t d = 0; d < std::size(kDialects); ++d) {
        count += (dialects >> d) & 1u;
    }
    return count;
}

}  // namespace tarnel
