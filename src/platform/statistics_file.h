// The launch statistics file as a whole text, for work that reads and writes many counts at once
// instead of one profile call per count.
#pragma once
#include <optional>
#include <string>

namespace tarnel {

// The caller holds the file's profile lock around a load and the store that follows it.
class StatisticsFile {
public:
    virtual ~StatisticsFile() = default;
    // The file's bytes; nothing when there is no such file. Throws IoError when it exists but
    // cannot be read.
    virtual std::optional<std::string> Load() = 0;
    // Replaces the file's bytes in one step, creating it when missing: a refusal or a crash on the
    // way leaves the old bytes whole. Throws WriteError when the system refuses.
    virtual void Store(const std::string& text) = 0;
};

}  // namespace tarnel
