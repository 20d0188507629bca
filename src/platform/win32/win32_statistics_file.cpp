// The launch statistics file as a whole text, read at once and replaced at once; see
// win32_statistics_file.h.
#include "platform/win32/win32_statistics_file.h"

#include <windows.h>

#include "core/text/errors.h"
#include "core/stats/launch_count.h"
#include "core/text/text.h"
#include "platform/replace_file.h"
#include "platform/win32/code_page.h"

namespace tarnel {

namespace {

constexpr std::uint32_t kFileNotFound = ERROR_FILE_NOT_FOUND;

// The profile calls put a bare file name here.
std::string WindowsDirectory() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const UINT got = GetWindowsDirectoryW(&path[0], UINT(path.size()));
        if (got < path.size()) {
            path.resize(got);
            return Utf8(path);
        }
        path.resize(got);
    }
}

}  // namespace

Win32StatisticsFile::Win32StatisticsFile()
    : path_(WithTrailingBackslash(WindowsDirectory()) + kStatisticsFile) {}

std::optional<std::string> Win32StatisticsFile::Load() {
    std::string text;
    try {
        files_.ReadPieces(path_, [&text](std::string_view piece) {
            text += piece;
            return true;
        });
    } catch (const IoError& error) {
        if (error.Code() == kFileNotFound) {
            return std::nullopt;
        }
        throw;
    }
    return text;
}

// The counts cannot be rebuilt: a program ended while writing must leave the old file whole. A
// refusal is reported as the profile calls report theirs.
void Win32StatisticsFile::Store(const std::string& text) {
    try {
        ReplaceFileBytes(files_, path_, text);
    } catch (const IoError&) {
        throw WriteError(kStatisticsFile);
    }
}

}  // namespace tarnel
