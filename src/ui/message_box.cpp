// Message boxes; see message_box.h.
#include "ui/message_box.h"

#include "platform/win32/code_page.h"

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
    MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(), flags);
}

bool AskYesNo(HWND owner, const std::string& text, const std::string& caption) {
    return MessageBoxW(owner, Wide(text).c_str(), Wide(caption).c_str(),
                       MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

}  // namespace tarnel::ui
