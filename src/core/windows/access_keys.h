// Access keys of a form's controls: the underlined letter of a control's text, and what pressing
// it with Alt does, as the system's dialog manager decides it.
#pragma once
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tarnel {

// The character after the first single "&" ("&&" shows one ampersand), with the letters A to Z
// in upper case; nothing for a text without one.
std::optional<char> AccessKeyOf(std::string_view text);

struct AccessKeyAction {
    std::size_t control;  // an index into the keys given
    bool press;           // else the focus only moves there
};

// `keys` are the controls' access keys in tab order, `focus` the index of the control that has
// the focus. A key that one control holds focuses and presses it. A key that several hold moves
// the focus to the next of them after the focused control, round the end, without pressing, so
// the user sees which one is meant.
std::optional<AccessKeyAction> ChooseAccessKeyTarget(const std::vector<std::optional<char>>& keys,
                                                     std::optional<std::size_t> focus, char key);

}  // namespace tarnel
