// The line's rate from the settings; see line_rate.h.
#include "core/servers/line_rate.h"

#include <algorithm>

namespace tarnel {

std::size_t LineBytesPerSecond(const std::optional<std::string>& downloadKbit) {
    std::size_t kbit = kDefaultDownloadKbit;
    if (downloadKbit && !downloadKbit->empty() && downloadKbit->size() <= 9 &&
        std::all_of(downloadKbit->begin(), downloadKbit->end(),
                    [](char c) { return c >= '0' && c <= '9'; })) {
        kbit = std::clamp<std::size_t>(std::stoul(*downloadKbit), kLowestDownloadKbit,
                                       kHighestDownloadKbit);
    }
    return kbit * 1000 / 8;
}

}  // namespace tarnel
