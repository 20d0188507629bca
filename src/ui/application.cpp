// The application object; see application.h.
#include "ui/application.h"

#include <new>

#include "core/text/errors.h"
#include "platform/win32/code_page.h"
#include "ui/form.h"
#include "ui/message_box.h"

namespace tarnel::ui {

namespace {
constexpr const wchar_t* kWindowClass = L"TarnelApplication";
}

Application& Application::Instance() {
    static Application application;
    return application;
}

void Application::Initialize(HINSTANCE instance, int iconId) {
    instance_ = instance;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(iconId));
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    // A zero-size popup with a caption: it carries the taskbar button and owns every form.
    int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    handle_ = CreateWindowExW(0, kWindowClass, Wide(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              x, y, 0, 0, nullptr, nullptr, instance, nullptr);
}

void Application::SetTitle(const std::string& title) {
    title_ = title;
    if (handle_) {
        SetWindowTextW(handle_, Wide(title_).c_str());
    }
}

void Application::FormCreated(Form* form) {
    if (!mainForm_) {
        mainForm_ = form;
    }
}

int Application::Run() {
    if (!mainForm_) {
        return 0;
    }
    if (!endRequested_) {
        mainForm_->Show();
    }
    MSG msg;
    while (!terminated_) {
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            terminated_ = true;
            break;
        }
        Dispatch(msg);
    }
    return 0;
}

void Application::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            return;
        }
        Dispatch(msg);
    }
}

// GetTickCount's difference stays right across its wrap.
void Application::Wait(unsigned milliseconds) {
    const DWORD start = GetTickCount();
    for (;;) {
        ProcessMessages();
        const DWORD elapsed = GetTickCount() - start;
        if (terminated_ || elapsed >= milliseconds) {
            return;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, milliseconds - elapsed, QS_ALLINPUT);
    }
}

void Application::Terminate() {
    endRequested_ = true;
    PostQuitMessage(0);
}

// Tab moves between a form's controls in their tab order and Alt with a letter uses the access
// keys of its buttons; everything else goes its usual way.
void Application::Dispatch(MSG& msg) {
    Form* form = Form::FromHandle(GetAncestor(msg.hwnd, GA_ROOT));
    if (form && msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
        form->FocusNextControl(GetKeyState(VK_SHIFT) < 0);
        return;
    }
    if (form && msg.message == WM_SYSCHAR && form->UseAccessKey(char(msg.wParam))) {
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void Application::ShowException(const std::exception& error) noexcept {
    ShowError(dynamic_cast<const std::bad_alloc*>(&error) ? "Out of memory" : error.what());
}

// With no memory even for the report's text, the report is left out rather than thrown.
void Application::ShowError(const char* text) noexcept {
    try {
        ShowMessageBox(ModalOwner(), ErrorReportText(text), title_, MessageIcon::Stop);
    } catch (...) {
    }
}

void Application::ShowTaskbarButton() {
    if (!IsWindowVisible(handle_)) {
        ShowWindow(handle_, SW_SHOWNOACTIVATE);
    }
}

HWND Application::ModalOwner() const {
    HWND active = GetActiveWindow();
    if (active && Form::FromHandle(active)) {
        return active;
    }
    return handle_;
}

// Restoring the application from the taskbar brings its forms back with it.
LRESULT CALLBACK Application::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        if (Form* main = Instance().mainForm_) {
            main->Close();
        }
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace tarnel::ui
