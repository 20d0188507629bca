// The launch statistics file read and written whole, where the system's profile calls keep it:
// in the Windows directory.
#pragma once
#include "platform/statistics_file.h"
#include "platform/win32/win32_files.h"

namespace tarnel {

class Win32StatisticsFile : public StatisticsFile {
public:
    Win32StatisticsFile();
    std::optional<std::string> Load() override;
    void Store(const std::string& text) override;

private:
    std::string path_;
    Win32Files files_;
};

}  // namespace tarnel
