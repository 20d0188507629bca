// The request carried by the command line: a server shortcut file and what to do with it.
#include "core/server_request.h"

#include <array>

#include "core/text.h"

namespace tarnel {

namespace {

constexpr std::array<const char*, 5> kBindSwitches = {"/F1", "/F2", "/F3", "/F4", "/F5"};

bool IsSwitchArgument(const std::string& upper) {
    return upper == "/C" || upper == "/N" || upper == "/E" || (upper.size() > 1 && upper[1] == 'F');
}

void ApplySwitch(const std::string& upper, ServerRequest& request) {
    if (upper == "/C") {
        request.CheckFlag = true;
    }
    if (upper == "/E") {
        request.EditFlag = true;
    }
    if (upper == "/N") {
        request.StartFlag = true;
    }
    for (std::size_t i = 0; i < kBindSwitches.size(); ++i) {
        if (upper == kBindSwitches[i]) {
            request.BindKey = static_cast<std::int32_t>(i + 1);
        }
    }
}

}  // namespace

ServerRequest ParseServerRequest(const std::vector<std::string>& arguments) {
    ServerRequest request;
    for (const std::string& argument : arguments) {
        const std::string upper = UpcaseText(argument);
        if (IsSwitchArgument(upper)) {
            // A switch that matches nothing, "/F6" or "afk" alike, is dropped from the path too.
            ApplySwitch(upper, request);
        } else {
            request.FilePath += argument;
            request.FilePath += ' ';
        }
    }
    if (!request.FilePath.empty()) {
        request.FilePath.pop_back();
    }
    return request;
}

}  // namespace tarnel
