// How fast the readers of outside input are on large input: a server shortcut file holding one
// long line arrives in 64 KiB pieces, as the file reader hands it over.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "core/startup/command_line.h"
#include "core/startup/server_file.h"
#include "core/startup/server_request.h"

namespace {

constexpr std::size_t kPiece = 64 * 1024;

void ReadLongLineInPieces(benchmark::State& state) {
    std::string data(std::size_t(state.range(0)), 'x');
    data += "\r\n127.0.0.1\r\n26000\r\n";
    for (auto _ : state) {
        tarnel::ServerFileReader reader;
        std::string_view rest = data;
        while (!rest.empty() && reader.Feed(rest.substr(0, kPiece))) {
            rest.remove_prefix(std::min(kPiece, rest.size()));
        }
        benchmark::DoNotOptimize(reader.Entry().port);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(data.size()));
}
BENCHMARK(ReadLongLineInPieces)->Arg(1 << 10)->Arg(10 << 20);

void ParseLongCommandLine(benchmark::State& state) {
    std::string line = "tarnel.exe";
    for (int i = 0; i < state.range(0); ++i) {
        line += " \"c:\\my servers\\piece\" /f1 afk";
    }
    for (auto _ : state) {
        auto request = tarnel::ParseServerRequest(tarnel::SplitCommandLine(line));
        benchmark::DoNotOptimize(request.filePath);
    }
}
BENCHMARK(ParseLongCommandLine)->Arg(10)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
