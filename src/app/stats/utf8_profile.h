// The profile calls in the program's UTF-8, over files that keep the form older runs wrote: each
// section, key and value in the ANSI code page when it fits, else in the marked form (see
// profile_value.h). Names in a marked form older runs wrote are still read.
#pragma once
#include <memory>
#include <string>

#include "core/text/ansi_code_page.h"
#include "platform/profile.h"

namespace tarnel {

class Utf8Profile : public Profile {
public:
    Utf8Profile(Profile& stored, const AnsiCodePage& codePage)
        : stored_(stored), codePage_(codePage) {}

    std::string Read(const std::string& file, const std::string& section,
                     const std::string& key) override;
    bool Has(const std::string& file, const std::string& section, const std::string& key) override;
    void Write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override;
    std::vector<std::string> Keys(const std::string& file, const std::string& section) override;
    void Remove(const std::string& file, const std::string& section,
                const std::string& key) override;
    std::unique_ptr<CopyLock> Lock(const std::string& file) override;

private:
    Profile& stored_;
    const AnsiCodePage& codePage_;
};

}  // namespace tarnel
