// The table of summary dialects over the dialects' own requests and readers; see
// summary_dialects.h.
#include "core/servers/summary_dialects.h"

#include <iterator>

#include "core/servers/status_reply.h"

namespace tarnel {

namespace {

template <Dialect dialect>
std::string Request(std::string_view challenge) {
    return SummaryRequests(dialect, challenge).front();
}

template <Dialect dialect>
SummaryReply Summary(std::string_view packet) {
    return ParseSummaryReply(packet, dialect);
}

template <Dialect dialect>
constexpr SummaryDialect Entry(bool oncePerSecond) {
    return {dialect, Request<dialect>, Summary<dialect>, oncePerSecond};
}

// In the order of the sets' bits.
constexpr SummaryDialect kDialects[] = {
    Entry<Dialect::NetQuake>(false),
    Entry<Dialect::DarkPlaces>(true),
    Entry<Dialect::QuakeWorld>(false),
};

static_assert(kSummaryDialectsKnown == std::size(kDialects), "a bit for every dialect");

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

std::optional<int> AddSummaryPlayers(Dialect dialect, std::string_view packet,
                                     QueryResult& result) {
    if (dialect != Dialect::QuakeWorld) {
        return std::nullopt;
    }
    return AddQuakeWorldStatusPlayers(packet, result);
}

}  // namespace tarnel
