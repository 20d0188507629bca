// Fuzz target: any bytes as the program's command line, split into arguments and read as a request;
// and the same bytes as a UTF-16 command line, each argument converted on its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/startup/command_line.h"
#include "core/startup/server_request.h"
#include "core/text/text.h"
#include "core/text/unicode.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view commandLine(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> all = tarnel::SplitCommandLine(commandLine);
    Require(!all.empty());

    std::size_t total = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        // An empty argument would have ended the list; quotes are removed; NUL ends the line.
        Require(i == 0 || !all[i].empty());
        Require(all[i].find_first_of(std::string_view("\"\0", 2)) == std::string::npos);
        total += all[i].size();
    }
    Require(total <= size);

    const std::vector<std::string> arguments(all.begin() + 1, all.end());
    const tarnel::ServerRequest request = tarnel::ParseServerRequest(arguments);
    Require(request.bindKey >= 0 && request.bindKey <= 5);
    Require(request.filePath.size() <= total + arguments.size());

    // Letter case never decides what is a switch, so capitals throughout change only the path's
    // case.
    std::vector<std::string> upper;
    for (const std::string& argument : arguments) {
        upper.push_back(tarnel::UpcaseText(argument));
    }
    const tarnel::ServerRequest upperRequest = tarnel::ParseServerRequest(upper);
    Require(upperRequest.filePath == tarnel::UpcaseText(request.filePath));
    Require(upperRequest.checkFlag == request.checkFlag &&
            upperRequest.editFlag == request.editFlag &&
            upperRequest.startFlag == request.startFlag && upperRequest.bindKey == request.bindKey);

    // Every argument comes out as UTF-8, or none does and the one that cannot is shown.
    std::u16string wide;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        wide += char16_t(data[i] | (data[i + 1] << 8));
    }
    const tarnel::ProgramArguments read = tarnel::ReadProgramArguments(wide);
    Require(!read.unreadable || read.arguments.empty());
    Require(tarnel::Utf8CharacterCount(read.unreadableText).has_value());
    for (const std::string& argument : read.arguments) {
        Require(tarnel::Utf8CharacterCount(argument).has_value());
    }
    return 0;
}
