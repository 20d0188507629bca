// The status window: a borderless picture above all other windows, with one line of progress text.
// It stands in for the main window on the one-shot roads and is the about picture.
#pragma once
#include <string>

#include "resources.h"
#include "ui/form.h"

namespace tarnel {

class StatusWindow : public ui::Window<StatusControl> {
public:
    StatusWindow();
    void SetStatus(const std::string& text) { SetText(kStatusText, text); }
    void SetProgress(const std::string& text) { SetText(kStatusProgress, text); }

protected:
    void OnLayout() override;
    void OnClick(StatusControl id) override;
};

}  // namespace tarnel
