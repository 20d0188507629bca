// Replacing a file through a temporary one, over a file layer that fails, or "dies" with the
// program, after any number of bytes and at every later step.
#include "platform/replace_file.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/text/errors.h"
#include "fakes.h"

namespace tarnel {
namespace {

const std::string kPath = "C:\\WINDOWS\\tnstat.ini";
const std::string kTemporary = "C:\\WINDOWS\\tnstat.in~";
const std::string kOld = "[1.2.3.4:26000]\r\nConnects=41\r\n";
const std::string kNew = "[1.2.3.4:26000]\r\nConnects=42\r\n[5.6.7.8:1]\r\nConnects=0\r\n";

// The program ending where it stands: nothing after it runs but unwinding.
struct ProgramDied {};

enum class Step { Write, Flush, Close, Rename };

// Every file written takes its bytes at once, as the fake does, until the fault: then the writer
// stops after `afterBytes` bytes of a write, or the step named refuses, or the program "dies".
class FaultyFiles : public FakeFiles {
public:
    struct Fault {
        Step step;
        std::size_t afterBytes = 0;  // for a write
        bool dies = false;           // else the system refuses with disk full
    };

    class FaultyWriter : public FileWriter {
    public:
        FaultyWriter(std::unique_ptr<FileWriter> inner, const std::optional<Fault>& fault)
            : inner_(std::move(inner)), fault_(fault) {}
        void Write(std::string_view bytes) override {
            if (fault_ && fault_->step == Step::Write) {
                inner_->Write(bytes.substr(0, fault_->afterBytes));
                Fail();
            }
            inner_->Write(bytes);
        }
        void Flush() override {
            Check(Step::Flush);
            inner_->Flush();
        }
        void Close() override {
            Check(Step::Close);
            inner_->Close();
        }

    private:
        void Check(Step step) {
            if (fault_ && fault_->step == step) {
                Fail();
            }
        }
        void Fail() {
            if (fault_->dies) {
                throw ProgramDied();
            }
            throw IoError(112);
        }
        std::unique_ptr<FileWriter> inner_;
        std::optional<Fault> fault_;
    };

    std::unique_ptr<FileWriter> Create(const std::string& path) override {
        return std::make_unique<FaultyWriter>(FakeFiles::Create(path), fault);
    }
    void Rename(const std::string& from, const std::string& to) override {
        if (fault && fault->step == Step::Rename) {
            if (fault->dies) {
                throw ProgramDied();
            }
            throw IoError(5);
        }
        FakeFiles::Rename(from, to);
    }

    std::optional<Fault> fault;
};

std::vector<FaultyFiles::Fault> EveryFault() {
    std::vector<FaultyFiles::Fault> faults;
    for (const bool dies : {false, true}) {
        for (std::size_t bytes = 0; bytes <= kNew.size(); ++bytes) {
            faults.push_back({Step::Write, bytes, dies});
        }
        for (const Step step : {Step::Flush, Step::Close, Step::Rename}) {
            faults.push_back({step, 0, dies});
        }
    }
    return faults;
}

TEST(ReplaceFileBytes, AFaultAtAnyMomentLeavesTheOldFileWhole) {
    for (const FaultyFiles::Fault& fault : EveryFault()) {
        FaultyFiles files;
        files.files[kPath] = kOld;
        files.fault = fault;
        const std::string what = "step " + std::to_string(int(fault.step)) + " after " +
                                 std::to_string(fault.afterBytes) + (fault.dies ? " dies" : "");
        if (fault.dies) {
            EXPECT_THROW(ReplaceFileBytes(files, kPath, kNew), ProgramDied) << what;
        } else {
            EXPECT_THROW(ReplaceFileBytes(files, kPath, kNew), IoError) << what;
            // A refusal cleans up; after a crash the next store overwrites what is left.
            EXPECT_EQ(files.files.count(kTemporary), 0u) << what;
        }
        EXPECT_EQ(files.files[kPath], kOld) << what;
        EXPECT_EQ(files.openWriters, 0) << what;
    }
}

// No file yet, an old one, and an old one beside a temporary file left by a crash.
TEST(ReplaceFileBytes, WritesFlushesAndClosesBeforeTheRename) {
    const std::vector<std::map<std::string, std::string>> befores = {
        {},
        {{kPath, kOld}},
        {{kPath, kOld}, {kTemporary, "left by a crash"}},
    };
    for (const auto& before : befores) {
        FakeFiles files;
        std::vector<std::string> log;
        files.log = &log;
        files.files = before;
        ReplaceFileBytes(files, kPath, kNew);
        EXPECT_EQ(files.files, (std::map<std::string, std::string>{{kPath, kNew}}));
        EXPECT_EQ(log, (std::vector<std::string>{"create: " + kTemporary, "flush: " + kTemporary,
                                                 "close: " + kTemporary}));
    }
}

}  // namespace
}  // namespace tarnel
