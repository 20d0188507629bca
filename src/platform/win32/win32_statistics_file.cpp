// The launch statistics file as a whole text, read at once and replaced at once; see
// win32_statistics_file.h.
#include "platform/win32/win32_statistics_file.h"

#include <windows.h>

#include "core/text/errors.h"
#include "core/stats/launch_count.h"
#include "core/text/text.h"
#include "platform/replace_file.h"
#include "platform/win32/windows_directory.h"

namespace tarnel {

namespace {

constexpr std::uint32_t kFileNotFound = ERROR_FILE_NOT_FOUND;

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
