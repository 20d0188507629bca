// Checks under the real system that seeding and reading counts in one batch leaves the statistics
// file, byte for byte, and the counts as one profile call per count leaves them.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/stats/launch_count_batch.h"
#include "app/stats/launch_stats.h"
#include "core/stats/launch_count.h"
#include "platform/win32/code_page.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_profile.h"
#include "platform/win32/win32_statistics_file.h"

namespace {

struct Outcome {
    std::vector<std::int32_t> counts;
    std::string bytes;  // "(none)" when there is no file
};

struct CheckCase {
    const char* name;
    std::string before;  // "(none)": no file
    std::vector<std::string> keys;
};

const std::string kNone = "(none)";

std::string StatisticsPath() {
    std::string path(MAX_PATH + 1, '\0');
    path.resize(GetWindowsDirectoryA(&path[0], UINT(path.size())));
    return path + "\\" + tarnel::kStatisticsFile;
}

void Lay(const std::string& bytes) {
    DeleteFileA(StatisticsPath().c_str());
    if (bytes != kNone) {
        tarnel::Win32Files files;
        const auto file = files.Create(StatisticsPath());
        file->Write(bytes);
        file->Close();
    }
}

std::string Bytes() {
    tarnel::Win32StatisticsFile file;
    return file.Load().value_or(kNone);
}

Outcome PerCall(const CheckCase& c) {
    Lay(c.before);
    tarnel::Win32Profile profile;
    Outcome outcome;
    for (const std::string& key : c.keys) {
        tarnel::SeedLaunchCount(profile, key);
        outcome.counts.push_back(tarnel::ReadLaunchCount(profile, key));
    }
    outcome.bytes = Bytes();
    return outcome;
}

Outcome Batch(const CheckCase& c) {
    Lay(c.before);
    tarnel::Win32Profile profile;
    tarnel::Win32StatisticsFile file;
    Outcome outcome;
    const tarnel::Win32CodePage codePage;
    tarnel::LaunchCountBatch batch(profile, file, codePage);
    for (const std::string& key : c.keys) {
        outcome.counts.push_back(batch.SeedAndRead(key));
    }
    batch.Store();
    outcome.bytes = Bytes();
    return outcome;
}

std::string Visible(const std::string& bytes) {
    std::string shown;
    for (const unsigned char c : bytes) {
        if (c >= 32 && c < 127) {
            shown += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", c);
            shown += escape;
        }
    }
    return shown;
}

std::string ManySections() {
    std::string text = "; kept by hand\r\n";
    for (int i = 0; i < 300; ++i) {
        text += (i % 3 ? "[10.0.0." : "[  10.0.0.") + std::to_string(i) + ":26000]\r\n";
        text += i % 7 ? "Connects = " + std::to_string(i % 11 - 1) + "\r\n" : "Other=x\r\n\r\n";
    }
    return text;
}

std::vector<std::string> ManyKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 400; i += 2) {
        keys.push_back("10.0.0." + std::to_string(i) + ":26000");
    }
    return keys;
}

const std::vector<CheckCase> kCases = {
    {"no file, no servers", kNone, {}},
    {"no file", kNone, {"1.2.3.4:26000", "5.6.7.8:1", "1.2.3.4:26000", ":"}},
    {"counts present", "[a:1]\r\nConnects=5\r\n\r\n[b:1]\r\nConnects = 0x1F\r\n", {"a:1", "B:1"}},
    {"seeds",
     "[a:1]\r\nConnects=-1\r\n[b:1]\r\nConnects=xyz\r\n[c:1]\r\nConnects=\r\n",
     {"a:1", "b:1", "c:1", "d:1"}},
    {"comments and blank lines",
     "; top\r\n\r\n[a:1]\r\nOther=x\r\n;c1\r\n  Connects = 3  \r\n\r\n; c2\r\n[b:2]\r\nX=1\r\n",
     {"b:2", "A:1", "c:3"}},
    {"line ends", "[a:1]\nConnects=-1\nX=1\r[b:1]\r\r\nConnects=2", {"a:1", "b:1", "c:1"}},
    {"duplicates",
     "[a:1]\r\nX=1\r\n[a:1]\r\nConnects=5\r\n[b:1]\r\nConnects=1\r\nConnects=2\r\n",
     {"a:1", "b:1"}},
    {"odd names",
     "k=v\r\n[a]b:1]\r\nConnects=5\r\n[x:1] tail\r\nConnects=-1\r\n",
     {"a]b:1", "x:1", "[q:1", ";c:1", "x=y:1", " sp:1 ", "sp:1", "\tt:1", "u:1\t", "u:1", "v:1 "}},
    {"quotes", "[a:1]\r\nConnects=\"5\"\r\n[b:1]\r\nConnects='-1'\r\n", {"a:1", "b:1"}},
    {"ctrl-z and tabs", "\x1A[a:1]\x1A\r\n\tConnects\t=\t-1\r\n\x1A", {"a:1", "b:1"}},
    {"accents", "[\xE9x:1]\r\nConnects=5\r\n", {"\xC9X:1", "\xE9x:1", "h\xF4te:1"}},
    {"unstorable keys", "[a:1]\r\nConnects=5\r\n", {"a:1\r\n[b]", "a\n:1", "c:1"}},
    {"no line end at the end", "[a:1]\r\nConnects=3", {"b:1"}},
    {"byte-order mark", "\xEF\xBB\xBF[a:1]\r\nConnects=5\r\n", {"a:1", "b:1"}},
    {"empty section name", "[a:1]\r\nX=1\r\n[]\r\nConnects=5\r\n", {"b:1", "a:1"}},
    {"many sections", ManySections(), ManyKeys()},
};

}  // namespace

int main() {
    int failures = 0;
    for (const CheckCase& c : kCases) {
        try {
            const Outcome expected = PerCall(c);
            const Outcome got = Batch(c);
            if (got.counts != expected.counts || got.bytes != expected.bytes) {
                ++failures;
                std::printf("DIFFERS  %s\n  profile calls: %s\n  batch:         %s\n", c.name,
                            Visible(expected.bytes).c_str(), Visible(got.bytes).c_str());
            } else {
                std::printf("same     %s\n", c.name);
            }
        } catch (const std::exception& error) {
            ++failures;
            std::printf("ERROR    %s: %s\n", c.name, error.what());
        }
    }
    DeleteFileA(StatisticsPath().c_str());
    std::printf("%s\n", failures == 0 ? "statistics batch: same bytes and counts as profile calls"
                                      : "statistics batch: DIFFERENCES");
    return failures == 0 ? 0 : 1;
}
