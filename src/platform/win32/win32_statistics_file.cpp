// The launch statistics file as a whole text, read at once and replaced at once; see
// win32_statistics_file.h.
#include "platform/win32/win32_statistics_file.h"

#include <windows.h>

#include "core/text/errors.h"
#include "core/stats/launch_count.h"
#include "core/text/text.h"
#include "platform/read_whole_file.h"
#include "platform/replace_file.h"
#include "platform/win32/windows_directory.h"

namespace tarnel {

Win32StatisticsFile::Win32StatisticsFile()
    : path_(WithTrailingBackslash(WindowsDirectory()) + kStatisticsFile) {}

std::optional<std::string> Win32StatisticsFile::Load() {
    return ReadWholeFile(files_, path_);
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
