#include "core/windows/access_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

TEST(AccessKeys, TheLetterAfterTheAmpersand) {
    struct Case {
        std::string text;
        std::optional<char> key;
    };
    const std::vector<Case> cases = {
        {"&Save", 'S'}, {"S&how", 'H'}, {"&help!", 'H'}, {"&1st", '1'},
        {"Name", {}},   {"", {}},       {"Save&", {}},   {"Fish && &Chips", 'C'},
        {"A&&B", {}},   {"&&&x", 'X'},  {"&a&b", 'A'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AccessKeyOf(c.text), c.key) << c.text;
    }
}

// The main window's buttons in tab order: name, IP, port, Save, command line, Add, Help!,
// About, server directory, Show.
const std::vector<std::optional<char>> kMainWindow = {{}, {}, {}, 'S', {}, 'A', 'H', 'A', {}, 'H'};

TEST(AccessKeys, AKeyOfOneButtonPressesItAndASharedKeyMovesTheFocusRound) {
    struct Case {
        const char* name;
        std::optional<std::size_t> focus;
        char key;
        std::optional<AccessKeyAction> action;
    };
    const std::vector<Case> cases = {
        {"one holder, from a field", 0, 's', AccessKeyAction{3, true}},
        {"one holder, from itself", 3, 'S', AccessKeyAction{3, true}},
        {"one holder, without a focus", {}, 's', AccessKeyAction{3, true}},
        {"shared, the first after the focus", 0, 'h', AccessKeyAction{6, false}},
        {"shared, then the next", 6, 'h', AccessKeyAction{9, false}},
        {"shared, round the end", 9, 'h', AccessKeyAction{6, false}},
        {"shared, from between them", 8, 'H', AccessKeyAction{9, false}},
        {"shared, the other letter", 5, 'a', AccessKeyAction{7, false}},
        {"shared, without a focus", {}, 'a', AccessKeyAction{5, false}},
        {"no holder", 0, 'x', std::nullopt},
    };
    for (const Case& c : cases) {
        const auto action = ChooseAccessKeyTarget(kMainWindow, c.focus, c.key);
        ASSERT_EQ(action.has_value(), c.action.has_value()) << c.name;
        if (action) {
            EXPECT_EQ(action->control, c.action->control) << c.name;
            EXPECT_EQ(action->press, c.action->press) << c.name;
        }
    }
}

}  // namespace
}  // namespace tarnel
