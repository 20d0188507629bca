// Message boxes; see message_box.h.
#include "ui/message_box.h"

#include "ui/application.h"

namespace tarnel::ui {

void ShowMessageBox(HWND owner, const std::string& text, const std::string& caption,
                    MessageIcon icon) {
    UINT flags = MB_OK;
    switch (icon) {
        case MessageIcon::Warning:
            flags |= MB_ICONWARNING;
            break;
        case MessageIcon::Information:
            flags |= MB_ICONINFORMATION;
            break;
        case MessageIcon::Stop:
            flags |= MB_ICONSTOP;
            break;
    }
    MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

void ShowWarning(const std::string& text) {
    ShowMessageBox(Application::Instance().ModalOwner(), text, "Warning", MessageIcon::Warning);
}

void ShowInformation(const std::string& text) {
    ShowMessageBox(Application::Instance().ModalOwner(), text, "Information",
                   MessageIcon::Information);
}

}  // namespace tarnel::ui
