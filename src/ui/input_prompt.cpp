// The input prompt; see input_prompt.h.
#include "ui/input_prompt.h"

#include "platform/win32/code_page.h"
#include "ui/application.h"
#include "ui/dialog_template.h"
#include "ui/dpi.h"
#include "ui/window_text.h"

namespace tarnel::ui {

namespace {

constexpr WORD kPromptId = 100;
constexpr WORD kFieldId = 101;
constexpr WORD kButton = 0x0080, kEdit = 0x0081, kStatic = 0x0082;
constexpr int kFieldLimit = 255;

struct PromptState {
    const std::string* defaultText;
    std::string answer;
};

void CentreOnScreen(HWND dialog) {
    RECT rect;
    GetWindowRect(dialog, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    SetWindowPos(dialog, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR PromptMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<PromptState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG: {
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            state = reinterpret_cast<PromptState*>(lParam);
            HWND field = GetDlgItem(dialog, kFieldId);
            SendMessageW(field, EM_LIMITTEXT, kFieldLimit, 0);
            SetWindowTextW(field, Wide(*state->defaultText).c_str());
            SendMessageW(field, EM_SETSEL, 0, -1);
            CentreOnScreen(dialog);
            SetFocus(field);
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                state->answer = WindowText(GetDlgItem(dialog, kFieldId));
                EndDialog(dialog, IDOK);
                return TRUE;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
                return TRUE;
            }
            break;
        default:
            break;
    }
    return FALSE;
}

// Inside the application's guard, as every window procedure of the program.
INT_PTR CALLBACK PromptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    Application::Instance().Guard([&] { result = PromptMessage(dialog, message, wParam, lParam); });
    return result;
}

}  // namespace

std::string InputPrompt(const std::string& caption, const std::string& prompt,
                        const std::string& defaultText) {
    // The dialog scales with its font; the bitmap face has no sizes beyond 96 DPI.
    HWND owner = Application::Instance().ModalOwner();
    DialogTemplate layout(caption, DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                          180, 63, FontFaceAt("MS Sans Serif", WindowDpi(owner)), 8);
    layout.AddItem(kStatic, kPromptId, SS_LEFT | SS_NOPREFIX, 8, 8, 164, 9, prompt);
    layout.AddItem(kEdit, kFieldId, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 8, 19, 164, 12, "");
    layout.AddItem(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 38, 41, 50, 14, "OK");
    layout.AddItem(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 92, 41, 50, 14, "Cancel");
    PromptState state{&defaultText, {}};
    INT_PTR result = DialogBoxIndirectParamW(Application::Instance().Module(), layout.Get(), owner,
                                             PromptProc, reinterpret_cast<LPARAM>(&state));
    return result == IDOK ? state.answer : defaultText;
}

}  // namespace tarnel::ui
