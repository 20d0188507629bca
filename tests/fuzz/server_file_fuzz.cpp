// Fuzz target: a server shortcut file read in pieces of random sizes must read like the whole.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/startup/server_file.h"

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Same(const tarnel::ServerEntry& a, const tarnel::ServerEntry& b) {
    return a.name == b.name && a.ip == b.ip && a.port == b.port;
}

bool HasLineEndOrCtrlZ(const std::string& field) {
    return field.find_first_of("\r\x1A") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    std::vector<std::size_t> pieceSizes(provider.ConsumeIntegralInRange<std::size_t>(1, 16));
    for (std::size_t& pieceSize : pieceSizes) {
        pieceSize = provider.ConsumeIntegralInRange<std::size_t>(1, 64);
    }
    const std::string file = provider.ConsumeRemainingBytesAsString();
    const tarnel::ServerEntry whole = tarnel::ParseServerFile(file);

    // One reader stops where it says the rest cannot matter, the other is fed to the end.
    tarnel::ServerFileReader stopping;
    tarnel::ServerFileReader fedAll;
    bool more = true;
    for (std::size_t pos = 0, i = 0; pos < file.size(); ++i) {
        const std::size_t length = std::min(pieceSizes[i % pieceSizes.size()], file.size() - pos);
        const std::string_view piece = std::string_view(file).substr(pos, length);
        if (more) {
            more = stopping.Feed(piece);
        }
        fedAll.Feed(piece);
        pos += length;
    }
    Require(Same(stopping.Entry(), whole));
    Require(Same(fedAll.Entry(), whole));

    Require(!HasLineEndOrCtrlZ(whole.name) && !HasLineEndOrCtrlZ(whole.ip) &&
            !HasLineEndOrCtrlZ(whole.port));
    Require(Same(tarnel::ParseServerFile(tarnel::FormatServerFile(whole)), whole));
    return 0;
}
