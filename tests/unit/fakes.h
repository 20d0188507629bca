// In-memory stand-ins for the platform's services (INI files, file system, clock, dialogs, save
// dialog, status line, process, registry, DDE), for the tests of the rules that reach the system
// only through those interfaces.
#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "core/text/errors.h"
#include "core/shell/file_type_registration.h"
#include "core/text/text.h"
#include "core/text/unicode.h"
#include "platform/clock.h"
#include "platform/dde.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "platform/save_dialog.h"
#include "platform/statistics_file.h"
#include "platform/status_display.h"
#include "platform/user_dialogs.h"

namespace tarnel {

// The fakes that take a log add an entry for each call, so that one log shared by several of them
// shows the order of everything.
inline void Log(std::vector<std::string>* log, const std::string& entry) {
    if (log) {
        log->push_back(entry);
    }
}

class FakeProfile : public Profile {
public:
    using Address = std::tuple<std::string, std::string, std::string>;  // file, section, key

    std::string Read(const std::string& file, const std::string& section,
                     const std::string& key) override {
        ++reads;
        if (lockDepth == 0) {
            ++unlockedReads;
        }
        const auto found = values.find({file, section, key});
        return found == values.end() ? std::string() : found->second;
    }

    bool Has(const std::string& file, const std::string& section, const std::string& key) override {
        return values.count({file, section, key}) > 0;
    }

    void Remove(const std::string& file, const std::string& section,
                const std::string& key) override {
        if (refuseWrites) {
            throw WriteError(file);
        }
        values.erase({file, section, key});
        Log(log, "remove: " + file + " [" + section + "] " + key);
    }

    std::vector<std::string> Keys(const std::string& file, const std::string& section) override {
        std::vector<std::string> keys;
        for (const auto& value : values) {
            if (std::get<0>(value.first) == file && std::get<1>(value.first) == section) {
                keys.push_back(std::get<2>(value.first));
            }
        }
        return keys;
    }

    void Write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override {
        if (refuseWrites || (writesAllowed && writes >= *writesAllowed)) {
            throw WriteError(file);
        }
        values[{file, section, key}] = value;
        ++writes;
        if (lockDepth == 0) {
            ++unlockedWrites;
        }
        Log(log, "write: " + file + " [" + section + "] " + key + "=" + value);
    }

    class Held : public CopyLock {
    public:
        explicit Held(int& depth) : depth_(depth) { ++depth_; }
        ~Held() override { --depth_; }

    private:
        int& depth_;
    };

    std::unique_ptr<CopyLock> Lock(const std::string& file) override {
        ++locks;
        lockedFiles.push_back(file);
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
    std::optional<int> writesAllowed;  // the writes taken before every later one is refused
    int reads = 0;
    int writes = 0;
    int locks = 0;      // how often the lock was taken
    int lockDepth = 0;  // how many holders it has now
    std::vector<std::string> lockedFiles;
    int unlockedReads = 0;   // reads made while no lock was held
    int unlockedWrites = 0;  // writes made while no lock was held
    std::vector<std::string>* log = nullptr;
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
    struct Failure {
        std::size_t afterBytes;  // bytes handed over before the error
        std::uint32_t code;
    };
    // Counts itself in `open` while it lives, as a handle that is not yet closed.
    class Writer : public FileWriter {
    public:
        Writer(std::string& file, std::string path, std::vector<std::string>* log, int& open)
            : file_(file), path_(std::move(path)), log_(log), open_(open) {
            ++open_;
        }
        ~Writer() override { --open_; }
        void Write(std::string_view bytes) override {
            if (failure && file_.size() + bytes.size() > failure->afterBytes) {
                const std::size_t room =
                    failure->afterBytes > file_.size() ? failure->afterBytes - file_.size() : 0;
                file_.append(bytes.substr(0, room));
                throw IoError(failure->code);
            }
            file_.append(bytes);
        }
        void Flush() override { Log(log_, "flush: " + path_); }
        void Close() override { Log(log_, "close: " + path_); }

        std::optional<Failure> failure;  // a write that goes past afterBytes lands in part

    private:
        std::string& file_;
        std::string path_;
        std::vector<std::string>* log_;
        int& open_;
    };

    bool FileExists(const std::string& path) override { return files.count(path) > 0; }

    void ReadPieces(const std::string& path,
                    const std::function<bool(std::string_view)>& sink) override {
        Log(log, "read: " + path);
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

    // Like the system, refuses to copy a file onto itself, which leaves it intact. A target that
    // is another spelling or an alias of an existing file replaces that file.
    bool Copy(const std::string& from, const std::string& to) override {
        copies.push_back({from, to});
        if (copyLockDepth) {
            locksHeldAtCopy.push_back(*copyLockDepth);
        }
        const auto source = files.find(from);
        if (source == files.end() || from == to) {
            return false;
        }
        files[SameNamed(to).value_or(to)] = source->second;
        return true;
    }

    // The path of the file or directory the system would take `path` for: the same path with
    // letters of any case (Latin-1's accented ones too), or a short alias.
    std::optional<std::string> SameNamed(const std::string& path) const {
        const auto alias = aliases.find(FoldedName(path));
        if (alias != aliases.end()) {
            return alias->second;
        }
        for (const auto& file : files) {
            if (FoldedName(file.first) == FoldedName(path)) {
                return file.first;
            }
        }
        for (const std::string& directory : directories) {
            if (FoldedName(directory) == FoldedName(path)) {
                return directory;
            }
        }
        return std::nullopt;
    }

    // Names are UTF-8: a-z and the Latin-1 letters fold as the system folds them.
    static std::string FoldedName(const std::string& text) {
        std::optional<std::u16string> wide = Utf8ToUtf16(text);
        if (!wide) {
            return text;
        }
        for (char16_t& c : *wide) {
            if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
                c = char16_t(c - 32);
            }
        }
        return *Utf16ToUtf8(*wide);
    }

    // Writes land in the file at once; a failure set for the path (its afterBytes ignored)
    // refuses the creation.
    // Logs "lock: <path>" and, when the lock goes, "unlock: <path>".
    class Hold : public CopyLock {
    public:
        Hold(std::string path, std::vector<std::string>* log) : path_(std::move(path)), log_(log) {
            Log(log_, "lock: " + path_);
        }
        ~Hold() override { Log(log_, "unlock: " + path_); }

    private:
        std::string path_;
        std::vector<std::string>* log_;
    };

    std::unique_ptr<CopyLock> Lock(const std::string& path) override {
        return std::make_unique<Hold>(path, log);
    }

    std::unique_ptr<FileWriter> Create(const std::string& path) override {
        Log(log, "create: " + path);
        const auto failure = failures.find(path);
        if (failure != failures.end()) {
            throw IoError(failure->second.code);
        }
        if (missingDirectories.count(DirectoryOf(path)) > 0) {
            throw IoError(kPathNotFound);
        }
        files[path].clear();
        auto writer = std::make_unique<Writer>(files[path], path, log, openWriters);
        const auto writeFailure = writeFailures.find(path);
        if (writeFailure != writeFailures.end()) {
            writer->failure = writeFailure->second;
        }
        return writer;
    }

    // Refuses a name the system has, as SameNamed finds it, and a device's.
    std::unique_ptr<FileWriter> CreateNew(const std::string& path) override {
        if (devices.count(path) > 0) {
            throw IoError(kNotADiskFileCode);
        }
        if (SameNamed(path)) {
            throw IoError(kFileExistsCode);
        }
        return Create(path);
    }

    // Files and directories of the pattern's directory whose names end in the pattern's text
    // after its "*", in path order (or its reverse, to show that callers keep the given order).
    // A pattern without "*" lists the one entry the system takes it for, under its own name.
    std::vector<DirectoryEntry> List(const std::string& pattern) override {
        const std::string dir = DirectoryOf(pattern);
        if (listFailure) {
            throw IoError(*listFailure);
        }
        if (missingDirectories.count(dir) > 0) {
            throw IoError(kPathNotFound);
        }
        if (pattern.find('*') == std::string::npos) {
            const std::optional<std::string> found = SameNamed(pattern);
            if (!found) {
                return {};
            }
            return {{FileNameOf(*found), directories.count(*found) > 0}};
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

    std::map<std::string, std::string> files;      // path -> bytes
    std::map<std::string, Failure> failures;       // afterBytes 0: the file cannot be opened
    std::map<std::string, Failure> writeFailures;  // created, then full after afterBytes
    std::size_t pieceSize = 4096;
    std::size_t bytesHanded = 0;
    std::vector<CopyCall> copies;
    std::vector<std::string>* log = nullptr;  // "create: <path>", "read: <path>", "close: <path>"
    std::set<std::string> directories;        // paths of directories, for the listing
    std::map<std::string, std::string> aliases;  // FoldedName of a short alias -> the file's path
    std::set<std::string> devices;               // paths that open a device, not a file
    std::set<std::string> missingDirectories;    // "dir\\": nothing can be created or listed there
    std::optional<std::uint32_t> listFailure;    // a search the system refuses
    bool listBackwards = false;
    bool refuseRenames = false;
    std::vector<std::string> removed;
    const int* copyLockDepth = nullptr;  // where to look for the locks held at each copy
    std::vector<int> locksHeldAtCopy;
    int openWriters = 0;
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

    std::int64_t UnixSeconds() override { return seconds; }

    std::string date = "24.12.2023";
    std::string time = "18:05:09";
    std::int64_t seconds = 1703437509;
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
    bool Confirm(const std::string& text) override {
        log.push_back("confirm: " + text);
        return confirms;
    }

    std::vector<std::string> answers;
    bool confirms = false;
    std::vector<std::string> log;
};

// Keeps every question asked and answers each with `answer`: a path, or nothing for a cancel.
class FakeSaveDialog : public SaveDialog {
public:
    std::optional<std::string> ChooseSavePath(const SaveQuestion& question) override {
        questions.push_back(question);
        return answer;
    }

    std::optional<std::string> answer;
    std::vector<SaveQuestion> questions;
};

// Logs "status: <text>" and "messages".
class FakeStatusDisplay : public StatusDisplay {
public:
    explicit FakeStatusDisplay(std::vector<std::string>& log) : log_(log) {}
    void SetStatus(const std::string& text) override { log_.push_back("status: " + text); }
    void SetProgress(const std::string& text) override { log_.push_back("progress: " + text); }
    void ProcessMessages() override { log_.push_back("messages"); }

private:
    std::vector<std::string>& log_;
};

// Logs "directory: <path>" and "start: <command>"; a refused change of directory throws
// IoError(refuseDirectory) when that is set, a refused start StartError(refuseStart).
class FakeProcess : public Process {
public:
    explicit FakeProcess(std::vector<std::string>& log) : log_(log) {}
    void ChangeDirectory(const std::string& directory) override {
        if (refuseDirectory) {
            throw IoError(*refuseDirectory);
        }
        log_.push_back("directory: " + directory);
    }
    void Start(const std::string& commandLine) override {
        if (refuseStart) {
            throw StartError(commandLine, *refuseStart);
        }
        log_.push_back("start: " + commandLine);
    }

    std::optional<std::uint32_t> refuseDirectory;
    std::optional<std::string> refuseStart;  // the system's reason

private:
    std::vector<std::string>& log_;
};

// Keeps every value set, in order, and counts the keys open. Refuses keys under the roots in
// refusedRoots, keys named in refusedKeys, keys under one root only in refusedKeysUnder, and the
// one value named by refusedValue. Also holds what the registry has now (`keys` and `stored`), so
// that keys can be opened, read and emptied again: keys in readOnlyKeys open only to be read, and
// those in undeletableKeys are not deleted.
class FakeRegistry : public Registry {
public:
    struct Value {
        RegistryRoot root;
        std::string key;
        std::string name;
        RegistryData data;
        bool operator==(const Value& other) const {
            return root == other.root && key == other.key && name == other.name &&
                   data == other.data;
        }
    };
    struct ValueAddress {
        std::string key;
        std::string name;
    };
    using KeyAddress = std::pair<RegistryRoot, std::string>;
    using StoredAddress = std::tuple<RegistryRoot, std::string, std::string>;  // root, key, name

    class Key : public RegistryKey {
    public:
        Key(FakeRegistry& registry, RegistryRoot root, std::string path, bool changes = true)
            : registry_(registry), root_(root), path_(std::move(path)), changes_(changes) {
            ++registry_.openKeys;
            registry_.mostOpenKeys = std::max(registry_.mostOpenKeys, registry_.openKeys);
        }
        ~Key() override { --registry_.openKeys; }
        bool SetString(const std::string& name, const std::string& text) override {
            return Set(name, text);
        }
        bool SetBinary(const std::string& name, const std::vector<std::uint8_t>& bytes) override {
            return Set(name, bytes);
        }
        std::optional<std::string> ReadString(const std::string& name) override {
            return Read<std::string>(name);
        }
        std::optional<std::vector<std::uint8_t>> ReadBinary(const std::string& name) override {
            return Read<RegistryBytes>(name);
        }
        bool DeleteValue(const std::string& name) override {
            if (!changes_) {
                return false;
            }
            if (registry_.stored.erase({root_, path_, name}) > 0) {
                registry_.deletions.push_back("value " + path_ + " [" + name + "]");
            }
            return true;
        }

    private:
        bool Set(const std::string& name, const RegistryData& data) {
            const auto& refused = registry_.refusedValue;
            if (!changes_ || (refused && refused->key == path_ && refused->name == name)) {
                return false;
            }
            registry_.values.push_back({root_, path_, name, data});
            registry_.stored[{root_, path_, name}] = data;
            return true;
        }

        template <class Data>
        std::optional<Data> Read(const std::string& name) const {
            const auto found = registry_.stored.find({root_, path_, name});
            if (found == registry_.stored.end() || !std::holds_alternative<Data>(found->second)) {
                return std::nullopt;
            }
            return std::get<Data>(found->second);
        }

        FakeRegistry& registry_;
        RegistryRoot root_;
        std::string path_;
        bool changes_;
    };

    std::unique_ptr<RegistryKey> CreateKey(RegistryRoot root, const std::string& path) override {
        openings.push_back(path);
        if (refusedRoots.count(root) > 0 || refusedKeys.count(path) > 0 ||
            refusedKeysUnder.count({root, path}) > 0) {
            return nullptr;
        }
        AddKey(root, path);
        return std::make_unique<Key>(*this, root, path);
    }

    std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, const std::string& path,
                                         KeyAccess access) override {
        if (keys.count({root, path}) == 0 ||
            (access == KeyAccess::Change && readOnlyKeys.count({root, path}) > 0)) {
            return nullptr;
        }
        return std::make_unique<Key>(*this, root, path, access == KeyAccess::Change);
    }

    bool DeleteKeyIfEmpty(RegistryRoot root, const std::string& path) override {
        if (keys.count({root, path}) == 0 || Holds(root, path)) {
            return true;
        }
        if (undeletableKeys.count({root, path}) > 0) {
            return false;
        }
        keys.erase({root, path});
        deletions.push_back("key " + path);
        return true;
    }

    void NotifyAssociationsChanged() override {
        ++notifications;
        openKeysAtNotification = openKeys;
    }

    // A value put there by someone else, its key and the key's parents made as needed.
    void Put(RegistryRoot root, const std::string& key, const std::string& name,
             const RegistryData& data) {
        AddKey(root, key);
        stored[{root, key, name}] = data;
    }
    void AddKey(RegistryRoot root, const std::string& path) {
        for (std::size_t cut = path.find('\\'); cut != std::string::npos;
             cut = path.find('\\', cut + 1)) {
            keys.insert({root, path.substr(0, cut)});
        }
        keys.insert({root, path});
    }

    std::vector<Value> values;
    std::vector<std::string> openings;  // every key asked for, refused ones included
    std::set<RegistryRoot> refusedRoots;
    std::set<std::string> refusedKeys;
    std::set<KeyAddress> refusedKeysUnder;
    std::optional<ValueAddress> refusedValue;
    int openKeys = 0;
    int mostOpenKeys = 0;
    int notifications = 0;
    int openKeysAtNotification = -1;

    std::set<KeyAddress> keys;                     // the keys there are now
    std::map<StoredAddress, RegistryData> stored;  // the values there are now
    std::set<KeyAddress> readOnlyKeys;             // open for reading only
    std::set<KeyAddress> undeletableKeys;          // the system refuses to delete them
    std::vector<std::string> deletions;            // "value <key> [<name>]", "key <key>"

private:
    // Whether the key holds a value or a subkey.
    bool Holds(RegistryRoot root, const std::string& path) const {
        for (const auto& [address, data] : stored) {
            if (std::get<0>(address) == root && std::get<1>(address) == path) {
                return true;
            }
        }
        const std::string below = path + "\\";
        for (const KeyAddress& key : keys) {
            if (key.first == root && key.second.compare(0, below.size(), below) == 0) {
                return true;
            }
        }
        return false;
    }
};

// A conversation that opens when the server answers; logs "open <service> <topic>",
// "execute <command>" and "close", and fails the execute transactions whose numbers (from 1,
// counted over the fake's life) are in failingTransactions.
class FakeDdeConversation : public DdeConversation {
public:
    bool Open(const std::string& service, const std::string& topic) override {
        log.push_back("open " + service + " " + topic);
        open = serverAnswers;
        return open;
    }
    bool IsOpen() const override { return open; }
    bool Execute(const std::string& command) override {
        log.push_back("execute " + command);
        ++transactions;
        return open && failingTransactions.count(transactions) == 0;
    }
    void Close() override {
        log.push_back("close");
        open = false;
    }

    bool serverAnswers = true;
    bool open = false;
    int transactions = 0;
    std::set<int> failingTransactions;
    std::vector<std::string> log;
};

}  // namespace tarnel
