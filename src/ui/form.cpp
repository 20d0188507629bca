// Forms built from layout tables; see form.h.
#include "ui/form.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "ui/application.h"
#include "ui/window_text.h"

namespace tarnel::ui {

namespace {

constexpr int kFirstControlId = 100;
constexpr UINT_PTR kExitSubclassId = 1;

DWORD StyleOf(Border border) {
    switch (border) {
        case Border::SingleFixed:
            return WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        case Border::Sizeable:
            return WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        case Border::None:
            return WS_POPUP | WS_CLIPCHILDREN;
    }
    return WS_POPUP;
}

DWORD ControlStyle(const ControlSpec& c) {
    DWORD style = WS_CHILD | WS_VISIBLE;
    if (c.tabOrder != kNoTabStop) {
        style |= WS_TABSTOP;
    }
    switch (c.kind) {
        case ControlKind::Label:
            return style | SS_LEFTNOWORDWRAP;
        case ControlKind::Edit:
            return style | ES_LEFT | ES_AUTOHSCROLL;
        case ControlKind::Button:
            return style | BS_PUSHBUTTON;
    }
    return style;
}

const char* ControlClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
            return "STATIC";
        case ControlKind::Edit:
            return "EDIT";
        case ControlKind::Button:
            return "BUTTON";
    }
    return "STATIC";
}

// Tells the form when the focus leaves one of its controls for another of its controls; the new
// focus is known only here, in WM_KILLFOCUS.
LRESULT CALLBACK ExitWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
    if (message == WM_KILLFOCUS) {
        HWND next = reinterpret_cast<HWND>(wParam);
        HWND form = GetParent(hwnd);
        if (next && GetParent(next) == form) {
            SendMessageA(form, WM_APP, 0, reinterpret_cast<LPARAM>(hwnd));
        }
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

Form::Form(const FormSpec& window, const ControlSpec* controls, std::size_t count)
    : window_(window), controls_(controls), count_(count) {}

Form::~Form() {
    if (hwnd_) {
        DestroyWindow(hwnd_);
    }
    for (auto& entry : fonts_) {
        DeleteObject(entry.second);
    }
}

void Form::Create() {
    HINSTANCE module = Application::Instance().Module();
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(module, window_.className, &wc)) {
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = module;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.hIcon = LoadIconA(module, MAKEINTRESOURCEA(window_.iconId ? window_.iconId : 1));
        wc.lpszClassName = window_.className;
        RegisterClassExA(&wc);
    }
    DWORD style = StyleOf(window_.border);
    DWORD exStyle = window_.topMost ? WS_EX_TOPMOST : 0;
    RECT rect = {window_.left, window_.top, window_.left + window_.width,
                 window_.top + window_.height};
    if (window_.clientSize) {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    hwnd_ = CreateWindowExA(exStyle, window_.className, window_.caption, style, window_.left,
                            window_.top, rect.right - rect.left, rect.bottom - rect.top,
                            Application::Instance().Handle(), nullptr, module, this);
    if (!hwnd_) {
        throw std::runtime_error("Error creating window");
    }
    CreateControls();
    Application::Instance().Guard([this] { OnCreate(); });
    Application::Instance().FormCreated(this);
}

void Form::CreateControls() {
    HINSTANCE module = Application::Instance().Module();
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                               nullptr, module, nullptr);
    for (std::size_t i = 0; i < count_; ++i) {
        const ControlSpec& c = controls_[i];
        DWORD exStyle = c.kind == ControlKind::Edit ? WS_EX_CLIENTEDGE : 0;
        HWND child = CreateWindowExA(exStyle, ControlClass(c.kind), c.text, ControlStyle(c), c.left,
                                     c.top, c.width, c.height, hwnd_,
                                     reinterpret_cast<HMENU>(kFirstControlId + i), module, nullptr);
        HFONT font = FontFor(c.font);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // A new child goes below its elder siblings; in a layout a later control lies above.
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (c.kind == ControlKind::Edit) {
            SendMessageA(child, EM_LIMITTEXT, 0, 0);  // no limit beyond the system's own
        }
        if (c.tabOrder != kNoTabStop) {
            SetWindowSubclass(child, ExitWatch, kExitSubclassId, 0);
        }
        if (c.hint) {
            AddHint(child, c.hint);
        }
        children_.push_back({&c, child, font});
    }
}

void Form::AddHint(HWND control, const char* hint) {
    TOOLINFOA info = {};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = hwnd_;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = const_cast<char*>(hint);
    SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

HFONT Form::FontFor(const FontSpec& font) {
    for (auto& entry : fonts_) {
        const FontSpec& f = entry.first;
        if (f.pixelHeight == font.pixelHeight && f.bold == font.bold &&
            std::strcmp(f.face, font.face) == 0) {
            return entry.second;
        }
    }
    HFONT handle = CreateFontA(-font.pixelHeight, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                               FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
    fonts_.emplace_back(font, handle);
    return handle;
}

void Form::Show() {
    bool wasVisible = Visible();
    Application::Instance().ShowTaskbarButton();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (!wasVisible) {
        Application::Instance().Guard([this] { OnShow(); });
    }
}

void Form::Hide() {
    ShowWindow(hwnd_, SW_HIDE);
}

bool Form::Visible() const {
    return IsWindowVisible(hwnd_) != FALSE;
}

void Form::Close() {
    SendMessageA(hwnd_, WM_CLOSE, 0, 0);
}

const Form::Child* Form::FindChild(HWND hwnd) const {
    for (const Child& child : children_) {
        if (child.hwnd == hwnd) {
            return &child;
        }
    }
    return nullptr;
}

const Form::Child& Form::Named(const char* name) const {
    for (const Child& child : children_) {
        if (std::strcmp(child.layout->name, name) == 0) {
            return child;
        }
    }
    throw std::logic_error(std::string("No control named ") + name);
}

HWND Form::Control(const char* name) const {
    return Named(name).hwnd;
}

std::string Form::Text(const char* control) const {
    return WindowText(Control(control));
}

void Form::SetText(const char* control, const std::string& text) {
    SetWindowTextA(Control(control), text.c_str());
}

void Form::FocusControl(const char* name) {
    SetFocus(Control(name));
}

void Form::FocusNextControl(bool backwards) {
    std::vector<const Child*> order;
    for (const Child& child : children_) {
        if (child.layout->tabOrder != kNoTabStop && IsWindowEnabled(child.hwnd)) {
            order.push_back(&child);
        }
    }
    if (order.empty()) {
        return;
    }
    std::sort(order.begin(), order.end(), [](const Child* a, const Child* b) {
        return a->layout->tabOrder < b->layout->tabOrder;
    });
    HWND focus = GetFocus();
    auto here = std::find_if(order.begin(), order.end(),
                             [focus](const Child* c) { return c->hwnd == focus; });
    std::size_t n = order.size();
    std::size_t index = here == order.end() ? 0 : std::size_t(here - order.begin());
    std::size_t next = here == order.end() ? 0 : (backwards ? index + n - 1 : index + 1) % n;
    SetFocus(order[next]->hwnd);
    if (order[next]->layout->kind == ControlKind::Edit) {
        SendMessageA(order[next]->hwnd, EM_SETSEL, 0, -1);
    }
}

Form* Form::FromHandle(HWND hwnd) {
    if (!hwnd || GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(WindowProc)) {
        return nullptr;
    }
    return reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (form) {
        return form->HandleMessage(message, wParam, lParam);
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HBRUSH Form::LabelColors(HDC dc, HWND label) {
    const Child* child = FindChild(label);
    std::uint32_t color = child ? child->layout->color : kWindowText;
    SetTextColor(dc, color == kWindowText ? GetSysColor(COLOR_WINDOWTEXT) : COLORREF(color));
    SetBkMode(dc, TRANSPARENT);
    return GetSysColorBrush(COLOR_BTNFACE);
}

// An error in the close query keeps the form open, as a refusal does.
bool Form::CloseAllowed() {
    bool canClose = false;
    Application::Instance().Guard([&] { canClose = OnCloseQuery(); });
    return canClose;
}

void Form::HandleClose() {
    if (!CloseAllowed()) {
        return;
    }
    Hide();
    if (Application::Instance().MainForm() == this) {
        Application::Instance().Terminate();
    }
}

LRESULT Form::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    Application& app = Application::Instance();
    switch (message) {
        case WM_CTLCOLORSTATIC:
            return reinterpret_cast<LRESULT>(
                LabelColors(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)));
        case WM_COMMAND:
            if (HIWORD(wParam) == BN_CLICKED) {
                if (const Child* child = FindChild(reinterpret_cast<HWND>(lParam))) {
                    app.Guard([&] { OnClick(child->layout->name); });
                }
                return 0;
            }
            break;
        case WM_APP:
            if (const Child* child = FindChild(reinterpret_cast<HWND>(lParam))) {
                app.Guard([&] { OnExit(child->layout->name); });
            }
            return 0;
        case WM_CLOSE:
            HandleClose();
            return 0;
        case WM_QUERYENDSESSION:
            return CloseAllowed();
        case WM_SYSCOMMAND:
            // Minimizing the main form minimizes the application, which hides its forms.
            if ((wParam & 0xFFF0) == SC_MINIMIZE && app.MainForm() == this) {
                ShowWindow(app.Handle(), SW_MINIMIZE);
                return 0;
            }
            break;
        default:
            break;
    }
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

}  // namespace tarnel::ui
