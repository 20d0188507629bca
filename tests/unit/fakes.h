// In-memory stand-ins for the platform's INI files and file system, for the tests of the rules
// that reach the system only through those interfaces.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/errors.h"
#include "platform/files.h"
#include "platform/profile.h"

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
    class Writer : public FileWriter {
    public:
        explicit Writer(std::string& file) : file_(file) {}
        void Write(std::string_view bytes) override { file_.append(bytes); }
        void Close() override {}

    private:
        std::string& file_;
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
        files[path].clear();
        return std::make_unique<Writer>(files[path]);
    }

    std::map<std::string, std::string> files;  // path -> bytes
    std::map<std::string, Failure> failures;   // afterBytes 0: the file cannot be opened
    std::size_t pieceSize = 4096;
    std::size_t bytesHanded = 0;
    std::vector<CopyCall> copies;
};

}  // namespace tarnel
