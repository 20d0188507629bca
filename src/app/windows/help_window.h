// The help window: three framed sections on the three ways of using the program, each with a
// small picture. Created hidden at start-up; Help! shows it, "Close" hides it again.
#pragma once
#include "resources.h"
#include "ui/form.h"

namespace tarnel {

class HelpWindow : public ui::Window<HelpControl> {
public:
    HelpWindow();

protected:
    void OnClick(HelpControl id) override;
};

}  // namespace tarnel
