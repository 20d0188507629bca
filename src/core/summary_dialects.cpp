// The table of summary dialects over the dialects' own requests and readers; see
// summary_dialects.h.
#include "core/summary_dialects.h"

#include <iterator>

#include "core/status_reply.h"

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

std::optional<int> AddSummaryPlayers(Dialect dialect, std::string_view packet,
                                     QueryResult& result) {
    if (dialect != Dialect::QuakeWorld) {
        return std::nullopt;
    }
    return AddQuakeWorldStatusPlayers(packet, result);
}

}  // namespace tarnel
