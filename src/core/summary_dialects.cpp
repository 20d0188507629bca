// The table of summary dialects over the dialects' own requests and readers; see
// summary_dialects.h.
#include "core/summary_dialects.h"

#include <iterator>

#include "core/query_dialect.h"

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

constexpr SummaryDialect kDialects[] = {
    Entry<Dialect::NetQuake>(),
    Entry<Dialect::DarkPlaces>(),
    Entry<Dialect::QuakeWorld>(),
};

}  // namespace

const SummaryDialect* SummaryDialects() {
    return kDialects;
}

std::size_t SummaryDialectCount() {
    return std::size(kDialects);
}

}  // namespace tarnel
