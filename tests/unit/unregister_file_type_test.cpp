#include "app/shell/file_type_unregistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/file_type_registration.h"
#include "core/text/errors.h"
#include "fakes.h"

namespace tarnel {
namespace {

const std::string kProgram = "C:\\Program Files\\Tarnel\\tarnel.exe";
const std::string kOtherCopy = "D:\\Games\\Tarnel\\tarnel.exe";
const std::string kOpenCommand = "Tarnel.server\\shell\\Open\\Command";
const std::string kSchemeCommand = "tarnel\\shell\\open\\command";
constexpr RegistryRoot kRoot = RegistryRoot::Classes;
constexpr RegistryRoot kUser = RegistryRoot::CurrentUserClasses;

// A registry as Windows has it before the program ever ran: the shell's MIME database, and under
// the user's classes another program's type.
FakeRegistry Untouched() {
    FakeRegistry registry;
    registry.Put(kRoot, "MIME\\Database\\Content Type\\text/html", "Extension",
                 std::string(".html"));
    registry.Put(kUser, ".txt", "", std::string("txtfile"));
    return registry;
}

// What the registry holds, to compare the states before and after.
struct Contents {
    std::set<FakeRegistry::KeyAddress> keys;
    std::map<FakeRegistry::StoredAddress, RegistryData> values;
    bool operator==(const Contents& other) const {
        return keys == other.keys && values == other.values;
    }
};

Contents ContentsOf(const FakeRegistry& registry) {
    return {registry.keys, registry.stored};
}

std::string ErrorOf(FakeRegistry& registry, const std::string& program = kProgram) {
    try {
        UnregisterFileType(registry, program);
    } catch (const RegistryDeleteError& error) {
        return error.what();
    }
    return "(no error)";
}

// Written where the classes root takes it, or in the user's classes where it refuses; removed
// again from wherever it is, down to the last key it made.
TEST(UnregisterFileType, LeavesTheRegistryAsItWasBeforeTheRegistration) {
    for (const bool rootRefuses : {false, true}) {
        FakeRegistry registry = Untouched();
        const Contents before = ContentsOf(registry);
        if (rootRefuses) {
            registry.refusedRoots = {kRoot};
        }
        RegisterFileType(registry, kProgram);
        ASSERT_FALSE(ContentsOf(registry) == before);
        registry.notifications = 0;
        EXPECT_EQ(ErrorOf(registry), "(no error)") << rootRefuses;
        EXPECT_TRUE(ContentsOf(registry) == before) << rootRefuses;
        EXPECT_EQ(registry.notifications, 1) << rootRefuses;
        EXPECT_EQ(registry.openKeys, 0) << rootRefuses;
    }
}

TEST(UnregisterFileType, RemovesTheRegistrationUnderBothRootsAndTheOneOfAPathInOtherLetterCase) {
    FakeRegistry registry = Untouched();
    const Contents before = ContentsOf(registry);
    RegisterFileType(registry, kProgram);
    registry.refusedRoots = {kRoot};
    RegisterFileType(registry, "c:\\PROGRAM FILES\\tarnel\\TARNEL.EXE");
    EXPECT_EQ(ErrorOf(registry), "(no error)");
    EXPECT_TRUE(ContentsOf(registry) == before);
}

TEST(UnregisterFileType, KeepsWhatOthersAddedToTheProgramsKeys) {
    FakeRegistry registry = Untouched();
    RegisterFileType(registry, kProgram);
    registry.Put(kRoot, ".tn", "PerceivedType", std::string("text"));
    registry.Put(kRoot, ".tn\\OpenWithProgids", "Tarnel.server", std::string());
    registry.Put(kRoot, "Tarnel.server\\shell\\Print\\command", "", std::string("print.exe %1"));
    registry.Put(kRoot, "tarnel\\shell\\open", "FriendlyAppName", std::string("Tarnel"));
    FakeRegistry expected = Untouched();
    expected.Put(kRoot, ".tn", "PerceivedType", std::string("text"));
    expected.Put(kRoot, ".tn\\OpenWithProgids", "Tarnel.server", std::string());
    expected.Put(kRoot, "Tarnel.server\\shell\\Print\\command", "", std::string("print.exe %1"));
    expected.Put(kRoot, "tarnel\\shell\\open", "FriendlyAppName", std::string("Tarnel"));
    EXPECT_EQ(ErrorOf(registry), "(no error)");
    EXPECT_TRUE(ContentsOf(registry) == ContentsOf(expected));
}

struct TakeOverCase {
    const char* label;
    std::string key;  // the value someone else wrote over the program's
    std::string name;
    std::string data;
    bool fileTypeKept;  // the file type's part stays whole
    bool schemeKept;
};

// A part whose open command names another program is left whole to it; a value another program
// changed in a part still the program's is left alone.
TEST(UnregisterFileType, LeavesAPartAnotherProgramTookOver) {
    const std::vector<TakeOverCase> cases = {
        {"the type's open command", kOpenCommand, "", "\"C:\\Other\\other.exe\" \"%1\"", true,
         false},
        {"another copy's type", kOpenCommand, "", "\"" + kOtherCopy + "\" \"%1\"", true, false},
        {"the scheme's command", kSchemeCommand, "", "\"C:\\Other\\other.exe\" /U \"%1\"", false,
         true},
        {"the extension's class", ".tn", "", "Other.server", false, false},
        {"a verb", "Tarnel.server\\shell\\Edit Server\\Command", "", "edit.exe \"%1\"", false,
         false},
    };
    for (const TakeOverCase& c : cases) {
        FakeRegistry registry = Untouched();
        RegisterFileType(registry, kProgram);
        registry.Put(kRoot, c.key, c.name, c.data);
        const Contents registered = ContentsOf(registry);
        EXPECT_EQ(ErrorOf(registry), "(no error)") << c.label;

        // What is left is exactly what was there before, less what went.
        const auto kept = [&](const std::string& key) {
            return registry.keys.count({kRoot, key}) > 0;
        };
        EXPECT_EQ(kept(kOpenCommand), c.fileTypeKept) << c.label;
        EXPECT_EQ(kept("Tarnel.server\\shell\\Start Quake\\Command"), c.fileTypeKept) << c.label;
        EXPECT_EQ(kept(kSchemeCommand), c.schemeKept) << c.label;
        EXPECT_EQ(kept("tarnel\\DefaultIcon"), c.schemeKept) << c.label;
        for (const auto& [address, data] : registry.stored) {
            EXPECT_EQ(registered.values.at(address), data) << c.label;
        }
        // The value written over the program's is never touched.
        EXPECT_EQ(registry.stored.count({kRoot, c.key, c.name}), 1u) << c.label;
    }
}

TEST(UnregisterFileType, ANeverRegisteredProgramChangesNothing) {
    FakeRegistry registry = Untouched();
    RegisterFileType(registry, kOtherCopy);
    const Contents before = ContentsOf(registry);
    EXPECT_EQ(ErrorOf(registry), "(no error)");
    EXPECT_TRUE(ContentsOf(registry) == before);
    EXPECT_TRUE(registry.deletions.empty());
}

struct RefusalCase {
    const char* label;
    std::set<FakeRegistry::KeyAddress> readOnly;
    std::set<FakeRegistry::KeyAddress> undeletable;
    std::string error;
};

// Everything else but the open command still goes, the shell is told, and the first refusal is the
// error.
TEST(UnregisterFileType, ARefusalIsReportedAfterEverythingElseWent) {
    const std::vector<RefusalCase> cases = {
        {"a value", {{kRoot, ".tn"}}, {}, "Failed to delete value '' of HKEY_CLASSES_ROOT\\.tn"},
        {"the open command",
         {{kRoot, kOpenCommand}},
         {},
         "Failed to delete value '' of HKEY_CLASSES_ROOT\\" + kOpenCommand},
        {"a key",
         {},
         {{kRoot, "Tarnel.server\\shell\\Start Quake"}},
         "Failed to delete key HKEY_CLASSES_ROOT\\Tarnel.server\\shell\\Start Quake"},
        {"the first of two",
         {{kUser, "tarnel\\DefaultIcon"}},
         {{kRoot, "Tarnel.server\\shell\\Edit Server"}},
         "Failed to delete value '' of HKEY_CURRENT_USER\\Software\\Classes\\tarnel\\DefaultIcon"},
    };
    for (const RefusalCase& c : cases) {
        FakeRegistry registry = Untouched();
        RegisterFileType(registry, kProgram);
        registry.refusedRoots = {kRoot};
        RegisterFileType(registry, kProgram);
        registry.readOnlyKeys = c.readOnly;
        registry.undeletableKeys = c.undeletable;
        registry.notifications = 0;
        EXPECT_EQ(ErrorOf(registry), c.error) << c.label;
        // The open command stays, so that another try still finds the file type the program's.
        EXPECT_EQ(registry.stored.count({kRoot, kOpenCommand, ""}), 1u) << c.label;
        EXPECT_EQ(registry.stored.count({kRoot, "Tarnel.server", ""}), 0u) << c.label;
        EXPECT_EQ(registry.keys.count({kRoot, "tarnel"}), 0u) << c.label;
        EXPECT_EQ(registry.notifications, 1) << c.label;
        EXPECT_EQ(registry.openKeys, 0) << c.label;

        // Once the system lets it, another try removes the rest.
        registry.readOnlyKeys.clear();
        registry.undeletableKeys.clear();
        EXPECT_EQ(ErrorOf(registry), "(no error)") << c.label;
        EXPECT_TRUE(ContentsOf(registry) == ContentsOf(Untouched())) << c.label;
    }
}

}  // namespace
}  // namespace tarnel
