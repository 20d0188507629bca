// The save-file dialog through the system's common dialog.
#pragma once
#include "platform/save_dialog.h"

namespace tarnel::ui {

class Win32SaveDialog : public SaveDialog {
public:
    std::optional<std::string> ChooseSavePath(const SaveQuestion& question) override;
};

}  // namespace tarnel::ui
