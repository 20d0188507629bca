// In-memory stand-ins for the platform's INI files, file system and clock, for the tests of the
// rules that reach the system only through those interfaces.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/errors.h"
#include "core/text.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/statistics_file.h"
#include "platform/user_dialogs.h"

namespace tarnel {

class FakeProfile : public Profile {
public:
    using Address = std::tuple<std::string, std::string, std::string>;  // file, section, key

    std::string Read(const std::string& file, const std::string& section,
                     const std::string& key) override {
        ++reads;
        const auto found = values.find({file, section, key});
        return found == values.end() ? std::string() : found->second;
    }

    void Write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override {
        if (refuseWrites) {
            throw WriteError(file);
        }
        values[{file, section, key}] = value;
        ++writes;
    }

    class Held : public ProfileLock {
    public:
        explicit Held(int& depth) : depth_(depth) { ++depth_; }
        ~Held() override { --depth_; }

    private:
        int& depth_;
    };

    std::unique_ptr<ProfileLock> Lock(const std::string& /*file*/) override {
        ++locks;
        return std::make_unique<Held>(lockDepth);
    }

    // The launch count stored for a statistics key, if any.
    std::optional<std::string> StoredCount(const std::string& key) const {
        const auto found = values.find({"tnstat.ini", key, "Connects"});
        if (found == values.end()) {
            return std::nullopt;
        }
        return found->second;
    }

    std::map<Address, std::string> values;
    bool refuseWrites = false;
    int reads = 0;
    int writes = 0;
    int locks = 0;      // how often the lock was taken
    int lockDepth = 0;  // how many holders it has now
};

class FakeFiles : public Files {
public:
    struct CopyCall {
        std::string from;
        std::string to;
        bool operator==(const CopyCall& other) const {
            return from == other.from && to == other.to;
        }
    };
    // Counts itself in `open` while it lives, as a handle that is not yet closed.
    class Writer : public FileWriter {
    public:
        Writer(std::string& file, int& open) : file_(file), open_(open) { ++open_; }
        ~Writer() override { --open_; }
        void Write(std::string_view bytes) override { file_.append(bytes); }
        void Close() override {}

    private:
        std::string& file_;
        int& open_;
    };
    struct Failure {
        std::size_t afterBytes;  // bytes handed over before the error
        std::uint32_t code;
    };

    bool FileExists(const std::string& path) override { return files.count(path) > 0; }

    void ReadPieces(const std::string& path,
                    const std::function<bool(std::string_view)>& sink) override {
        const auto file = files.find(path);
        if (file == files.end()) {
            throw IoError(2);
        }
        const auto failure = failures.find(path);
        const std::string_view data = file->second;
        const std::size_t limit = failure == failures.end()
                                      ? data.size()
                                      : std::min(failure->second.afterBytes, data.size());
        for (std::size_t pos = 0; pos < limit;) {
            const std::size_t size = std::min(pieceSize, limit - pos);
            bytesHanded += size;
            if (!sink(data.substr(pos, size))) {
                return;
            }
            pos += size;
        }
        if (failure != failures.end()) {
            throw IoError(failure->second.code);
        }
    }

    // Like the system, refuses to copy a file onto itself, which leaves it intact.
    bool Copy(const std::string& from, const std::string& to) override {
        copies.push_back({from, to});
        const auto source = files.find(from);
        if (source == files.end() || from == to) {
            return false;
        }
        files[to] = source->second;
        return true;
    }

    // Writes land in the file at once; a failure set for the path (its afterBytes ignored)
    // refuses the creation.
    std::unique_ptr<FileWriter> Create(const std::string& path) override {
        const auto failure = failures.find(path);
        if (failure != failures.end()) {
            throw IoError(failure->second.code);
        }
        if (missingDirectories.count(DirectoryOf(path)) > 0) {
            throw IoError(kPathNotFound);
        }
        files[path].clear();
        return std::make_unique<Writer>(files[path], openWriters);
    }

    // Files and directories of the pattern's directory whose names end in the pattern's text
    // after its "*", in path order (or its reverse, to show that callers keep the given order).
    std::vector<DirectoryEntry> List(const std::string& pattern) override {
        const std::string dir = DirectoryOf(pattern);
        if (listFailure) {
            throw IoError(*listFailure);
        }
        if (missingDirectories.count(dir) > 0) {
            throw IoError(kPathNotFound);
        }
        const std::string ending = UpcaseText(pattern.substr(pattern.rfind('*') + 1));
        std::map<std::string, bool> matches;  // path -> is a directory
        const auto match = [&](const std::string& path, bool directory) {
            const std::string name = FileNameOf(path);
            if (DirectoryOf(path) == dir && name.size() >= ending.size() &&
                UpcaseText(name.substr(name.size() - ending.size())) == ending) {
                matches[path] = directory;
            }
        };
        for (const auto& file : files) {
            match(file.first, false);
        }
        for (const std::string& directory : directories) {
            match(directory, true);
        }
        std::vector<DirectoryEntry> entries;
        for (const auto& [path, directory] : matches) {
            entries.push_back({FileNameOf(path), directory});
        }
        if (listBackwards) {
            std::reverse(entries.begin(), entries.end());
        }
        return entries;
    }

    void Rename(const std::string& from, const std::string& to) override {
        const auto source = files.find(from);
        if (refuseRenames || source == files.end()) {
            throw IoError(refuseRenames ? kAccessDenied : 2);
        }
        files[to] = source->second;
        files.erase(from);
    }

    bool Remove(const std::string& path) override {
        removed.push_back(path);
        return files.erase(path) > 0;
    }

    static constexpr std::uint32_t kPathNotFound = 3;
    static constexpr std::uint32_t kAccessDenied = 5;

    std::map<std::string, std::string> files;  // path -> bytes
    std::map<std::string, Failure> failures;   // afterBytes 0: the file cannot be opened
    std::size_t pieceSize = 4096;
    std::size_t bytesHanded = 0;
    std::vector<CopyCall> copies;
    std::set<std::string> directories;         // paths of directories, for the listing
    std::set<std::string> missingDirectories;  // "dir\\": nothing can be created or listed there
    std::optional<std::uint32_t> listFailure;  // a search the system refuses
    bool listBackwards = false;
    bool refuseRenames = false;
    std::vector<std::string> removed;
    int openWriters = 0;

private:
    // Up to and including the last backslash.
    static std::string DirectoryOf(const std::string& path) {
        return path.substr(0, path.rfind('\\') + 1);
    }
};

// The statistics file's bytes in memory. Records how many profile locks were held at each load
// and store, when told where the lock count lives.
class FakeStatisticsFile : public StatisticsFile {
public:
    std::optional<std::string> Load() override {
        ++loads;
        RecordLocks();
        if (loadFailure) {
            throw IoError(*loadFailure);
        }
        return text;
    }
    void Store(const std::string& bytes) override {
        RecordLocks();
        if (refuseStores) {
            throw WriteError("tnstat.ini");
        }
        text = bytes;
        ++stores;
    }

    std::optional<std::string> text;  // nothing: there is no file
    std::optional<std::uint32_t> loadFailure;
    bool refuseStores = false;
    int loads = 0;
    int stores = 0;
    const int* lockDepth = nullptr;
    std::vector<int> locksHeld;

private:
    void RecordLocks() {
        if (lockDepth) {
            locksHeld.push_back(*lockDepth);
        }
    }
};

// Gives fixed texts and keeps the order in which they were asked for.
class FakeClock : public Clock {
public:
    std::string Date() override {
        log.push_back("date");
        return date;
    }
    std::string Time() override {
        log.push_back("time");
        return time;
    }

    std::string date = "24.12.2023";
    std::string time = "18:05:09";
    std::vector<std::string> log;
};

// Answers prompts from a list, in order (cancelling once the list is used up), and keeps a log
// of everything shown: "prompt: <caption>", "warning: <text>", "information: <text>".
class FakeUserDialogs : public UserDialogs {
public:
    std::string Prompt(const std::string& caption, const std::string& /*prompt*/,
                       const std::string& defaultText) override {
        log.push_back("prompt: " + caption);
        if (answers.empty()) {
            return defaultText;
        }
        std::string answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void Warning(const std::string& text) override { log.push_back("warning: " + text); }
    void Information(const std::string& text) override { log.push_back("information: " + text); }

    std::vector<std::string> answers;
    std::vector<std::string> log;
};

}  // namespace tarnel
