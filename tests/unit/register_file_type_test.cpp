#include "app/shell/file_type_registration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/errors.h"
#include "core/shell/file_type_registration.h"
#include "fakes.h"

namespace tarnel {
namespace {

const std::string kProgram = "C:\\Program Files\\Tarnel\\tarnel.exe";

// The values the table holds, as the registry should have them under the root.
std::vector<FakeRegistry::Value> TableUnder(RegistryRoot root) {
    std::vector<FakeRegistry::Value> values;
    for (const RegistryWrite& write : FileTypeRegistration(kProgram)) {
        values.push_back({root, write.key, write.valueName, write.data});
    }
    return values;
}

// Each key once, in the table's order.
const std::vector<std::string> kKeyOpenings = {
    ".tn",
    "MIME\\Database\\Content Type\\application/x-tarnel",
    "Tarnel.server",
    "Tarnel.server\\shell\\Start Quake\\Command",
    "Tarnel.server\\shell\\Check Server\\Command",
    "Tarnel.server\\shell\\Edit Server\\Command",
    "Tarnel.server\\shell\\Bind to F1-key\\Command",
    "Tarnel.server\\shell\\Bind to F2-key\\Command",
    "Tarnel.server\\shell\\Bind to F3-key\\Command",
    "Tarnel.server\\shell\\Bind to F4-key\\Command",
    "Tarnel.server\\shell\\Bind to F5-key\\Command",
    "Tarnel.server\\shell\\Open",
    "Tarnel.server\\shell\\Open\\Command",
    "tarnel",
    "tarnel\\DefaultIcon",
    "tarnel\\shell\\open\\command",
};

std::string ErrorOf(FakeRegistry& registry) {
    try {
        RegisterFileType(registry, kProgram);
    } catch (const RegistryWriteError& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(RegisterFileType, WritesTheTableUnderTheClassesRootOneKeyAtATime) {
    FakeRegistry registry;
    RegisterFileType(registry, kProgram);
    EXPECT_EQ(registry.values, TableUnder(RegistryRoot::Classes));
    EXPECT_EQ(registry.openings, kKeyOpenings);
    EXPECT_EQ(registry.mostOpenKeys, 1);
    EXPECT_EQ(registry.openKeys, 0);
    EXPECT_EQ(registry.notifications, 1);
    EXPECT_EQ(registry.openKeysAtNotification, 0);
}

TEST(RegisterFileType, GoesWhollyToTheUsersClassesWhenTheClassesRootRefusesItsFirstKey) {
    FakeRegistry registry;
    registry.refusedRoots = {RegistryRoot::Classes};
    RegisterFileType(registry, kProgram);
    EXPECT_EQ(registry.values, TableUnder(RegistryRoot::CurrentUserClasses));
    // ".tn" is asked for under both roots, every later key under the user's classes alone.
    ASSERT_EQ(registry.openings.size(), kKeyOpenings.size() + 1);
    EXPECT_EQ(registry.openings[0], ".tn");
    EXPECT_EQ(std::vector<std::string>(registry.openings.begin() + 1, registry.openings.end()),
              kKeyOpenings);
    EXPECT_EQ(registry.openKeys, 0);
    EXPECT_EQ(registry.notifications, 1);
}

// The values of the table's first `count` writes under the root.
std::vector<FakeRegistry::Value> FirstUnder(RegistryRoot root, std::size_t count) {
    const std::vector<FakeRegistry::Value> table = TableUnder(root);
    return std::vector<FakeRegistry::Value>(table.begin(), table.begin() + count);
}

std::vector<FakeRegistry::Value> Joined(std::vector<FakeRegistry::Value> first,
                                        const std::vector<FakeRegistry::Value>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

struct LaterRefusalCase {
    std::string key;  // refused under the classes root only
    std::size_t valuesBefore;
};

// Through the classes root a later key can be refused where the first was taken; the whole
// registration then lands in the user's classes, complete, and nothing is reported.
TEST(RegisterFileType, AKeyRefusedLaterUnderTheClassesRootMovesTheWholeToTheUsersClasses) {
    const std::vector<LaterRefusalCase> cases = {
        {"MIME\\Database\\Content Type\\application/x-tarnel", 2},
        {"Tarnel.server\\shell\\Check Server\\Command", 6},
        {"Tarnel.server\\shell\\Open\\Command", 14},
        {"tarnel\\shell\\open\\command", 18},
    };
    for (const LaterRefusalCase& refusal : cases) {
        FakeRegistry registry;
        registry.refusedKeysUnder = {{RegistryRoot::Classes, refusal.key}};
        EXPECT_NO_THROW(RegisterFileType(registry, kProgram)) << refusal.key;
        EXPECT_EQ(registry.values, Joined(FirstUnder(RegistryRoot::Classes, refusal.valuesBefore),
                                          TableUnder(RegistryRoot::CurrentUserClasses)))
            << refusal.key;
        EXPECT_EQ(registry.openKeys, 0) << refusal.key;
        EXPECT_EQ(registry.notifications, 1) << refusal.key;
    }
}

struct KeyRefusalCase {
    std::string key;  // refused under both roots
    std::string error;
    std::size_t valuesBefore;  // under each root
};

// A key refused under both roots leaves its values nowhere to go, and the first of them is the
// error.
TEST(RegisterFileType, AKeyRefusedEverywhereIsTheErrorOfItsFirstValue) {
    const std::vector<KeyRefusalCase> cases = {
        {".tn", "Failed to set data for ''", 0},
        {"MIME\\Database\\Content Type\\application/x-tarnel", "Failed to set data for 'Extension'",
         2},
        {"Tarnel.server\\shell\\Check Server\\Command", "Failed to set data for ''", 6},
    };
    for (const KeyRefusalCase& refusal : cases) {
        FakeRegistry registry;
        registry.refusedKeys = {refusal.key};
        EXPECT_EQ(ErrorOf(registry), refusal.error) << refusal.key;
        EXPECT_EQ(registry.values,
                  Joined(FirstUnder(RegistryRoot::Classes, refusal.valuesBefore),
                         FirstUnder(RegistryRoot::CurrentUserClasses, refusal.valuesBefore)))
            << refusal.key;
        EXPECT_EQ(registry.openings.back(), refusal.key);
        EXPECT_EQ(registry.openKeys, 0) << refusal.key;
        EXPECT_EQ(registry.notifications, 0) << refusal.key;
    }
}

struct ValueRefusalCase {
    FakeRegistry::ValueAddress value;
    std::string error;
    std::size_t valuesWritten;  // under each root
};

TEST(RegisterFileType, AValueRefusedUnderBothRootsStopsTheRegistrationAndClosesItsKey) {
    const std::vector<ValueRefusalCase> cases = {
        {{".tn", ""}, "Failed to set data for ''", 0},
        {{".tn", "Content Type"}, "Failed to set data for 'Content Type'", 1},
        {{"Tarnel.server", "EditFlags"}, "Failed to set data for 'EditFlags'", 4},
        {{"Tarnel.server\\shell\\Bind to F3-key\\Command", ""}, "Failed to set data for ''", 10},
        {{"Tarnel.server\\shell\\Open\\Command", ""}, "Failed to set data for ''", 14},
        {{"tarnel", "URL Protocol"}, "Failed to set data for 'URL Protocol'", 16},
    };
    for (const ValueRefusalCase& refusal : cases) {
        FakeRegistry registry;
        registry.refusedValue = refusal.value;
        EXPECT_EQ(ErrorOf(registry), refusal.error) << refusal.value.key;
        EXPECT_EQ(registry.values,
                  Joined(FirstUnder(RegistryRoot::Classes, refusal.valuesWritten),
                         FirstUnder(RegistryRoot::CurrentUserClasses, refusal.valuesWritten)))
            << refusal.value.key;
        EXPECT_EQ(registry.openings.back(), refusal.value.key);
        EXPECT_EQ(registry.openKeys, 0) << refusal.value.key;
        EXPECT_EQ(registry.notifications, 0) << refusal.value.key;
    }
}

}  // namespace
}  // namespace tarnel
