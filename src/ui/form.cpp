// Forms built from layout tables: their lifetime, their controls and the dispatch of their
// messages; see form.h.
#include "ui/form.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "core/access_keys.h"
#include "platform/win32/code_page.h"
#include "ui/application.h"
#include "ui/common_controls.h"
#include "ui/control_styles.h"
#include "ui/messages.h"
#include "ui/outlined_label.h"
#include "ui/tool_button.h"
#include "ui/window_text.h"

namespace tarnel::ui {

namespace {

constexpr UINT_PTR kExitSubclassId = 1;

// Tells the form when the focus leaves one of its controls for another of its controls that keeps
// the focus (one in the tab order; a tool button hands it straight back). The new focus is known
// only here, in WM_KILLFOCUS.
LRESULT CALLBACK ExitWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
    if (message == WM_KILLFOCUS) {
        HWND next = reinterpret_cast<HWND>(wParam);
        HWND form = GetParent(hwnd);
        if (next && GetParent(next) == form && (GetWindowLongW(next, GWL_STYLE) & WS_TABSTOP)) {
            SendMessageW(form, kFocusLeftMessage, 0, reinterpret_cast<LPARAM>(hwnd));
        }
    }
    return DefaultSubclassProcedure(hwnd, message, wParam, lParam);
}

}  // namespace

Form::Form(const FormSpec& window, const ControlSpec* controls, std::size_t count)
    : window_(window), controls_(controls), count_(count) {}

Form::~Form() {
    if (hwnd_) {
        DestroyWindow(hwnd_);
    }
}

void Form::RegisterClass() const {
    HINSTANCE module = Application::Instance().Module();
    const std::wstring className = Wide(window_.className);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExW(module, className.c_str(), &wc)) {
        return;
    }
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(module, MAKEINTRESOURCEW(window_.iconId));
    wc.lpszClassName = className.c_str();
    RegisterClassExW(&wc);
}

void Form::Create() {
    RegisterClass();
    backgroundBrush_.Reset(CreateSolidBrush(ColorOf(window_.background)));
    DWORD style = WindowStyle(window_.border);
    DWORD exStyle = window_.topMost ? WS_EX_TOPMOST : 0;
    RECT rect = {window_.left, window_.top, window_.left + window_.width,
                 window_.top + window_.height};
    if (window_.clientSize) {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    hwnd_ = CreateWindowExW(exStyle, Wide(window_.className).c_str(), Wide(window_.caption).c_str(),
                            style, window_.left, window_.top, rect.right - rect.left,
                            rect.bottom - rect.top, Application::Instance().Handle(), nullptr,
                            Application::Instance().Module(), this);
    if (!hwnd_) {
        throw std::runtime_error("Error creating window");
    }
    CreateControls();
    backdrop_.Paint(hwnd_, controls_, count_, backgroundBrush_.Get());
    Application::Instance().Guard([this] { OnCreate(); });
    Application::Instance().FormCreated(this);
}

void Form::CreateControls() {
    HINSTANCE module = Application::Instance().Module();
    for (std::size_t i = 0; i < count_; ++i) {
        const ControlSpec& c = controls_[i];
        const bool outlined = NeedsOutline(c, ColorOf(c.color), ColorOf(window_.background));
        HWND child = CreateWindowExW(ControlExStyle(c), Wide(ControlClass(c.kind)).c_str(),
                                     Wide(c.text).c_str(), ControlStyle(c, outlined), c.left, c.top,
                                     c.width, c.height, hwnd_,
                                     reinterpret_cast<HMENU>(INT_PTR(c.id)), module, nullptr);
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.font)), FALSE);
        // A new child goes below its elder siblings; in a layout a later control lies above.
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (c.kind == ControlKind::Edit) {
            SendMessageW(child, EM_LIMITTEXT, 0, 0);  // no limit beyond the system's own
        }
        if (c.tabOrder != kNoTabStop) {
            SubclassControl(child, ExitWatch, kExitSubclassId, 0);
        }
        if (c.kind == ControlKind::ToolButton) {
            MakeToolButton(child);
        }
        if (c.hint) {
            toolTips_.Add(hwnd_, child, c.hint);
        }
        children_.push_back({&c, child, outlined});
    }
}

void Form::DrawControl(const DRAWITEMSTRUCT& item) const {
    const Child* child = FindChild(item.hwndItem);
    if (!child) {
        return;
    }
    const ControlSpec& c = *child->layout;
    if (child->outlined) {
        if (c.style & kTransparent) {
            backdrop_.DrawUnder(item.hDC, c, item.rcItem);
        } else {
            FillRect(item.hDC, &item.rcItem, backgroundBrush_.Get());
        }
        DrawOutlinedText(item, c, ColorOf(c.color));
    } else if (IsDrawnFromBackdrop(c.kind)) {
        backdrop_.DrawUnder(item.hDC, c, item.rcItem);
    } else if (c.kind == ControlKind::ToolButton) {
        DrawToolButton(item, ColorOf(c.color));
    }
}

HFONT Form::FontFor(const FontSpec& font) {
    for (auto& entry : fonts_) {
        const FontSpec& f = entry.first;
        if (f.pixelHeight == font.pixelHeight && f.bold == font.bold &&
            std::strcmp(f.face, font.face) == 0) {
            return entry.second.Get();
        }
    }
    HFONT handle = CreateFontA(-font.pixelHeight, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                               FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                               CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, font.face);
    fonts_.emplace_back(font, GdiObject<HFONT>(handle));
    return handle;
}

void Form::Show() {
    bool wasVisible = Visible();
    if (!shownBefore_) {
        PlaceForFirstShowing();
    }
    shownBefore_ = true;
    Application::Instance().ShowTaskbarButton();
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    if (!wasVisible) {
        Application::Instance().Guard([this] { OnShow(); });
    }
}

// Centred, or at the designed place moved just far enough to lie whole on a smaller screen.
void Form::PlaceForFirstShowing() {
    RECT rect;
    GetWindowRect(hwnd_, &rect);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    POINT place{rect.left, rect.top};
    if (window_.placement == Placement::ScreenCenter) {
        place = {(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
    } else {
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        place.x = std::max<int>(work.left, std::min<int>(place.x, work.right - width));
        place.y = std::max<int>(work.top, std::min<int>(place.y, work.bottom - height));
    }
    SetWindowPos(hwnd_, nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::Hide() {
    ShowWindow(hwnd_, SW_HIDE);
}

bool Form::Visible() const {
    return IsWindowVisible(hwnd_) != FALSE;
}

void Form::Close() {
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void Form::SetSize(int width, int height) {
    SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

const Form::Child* Form::FindChild(HWND hwnd) const {
    for (const Child& child : children_) {
        if (child.hwnd == hwnd) {
            return &child;
        }
    }
    return nullptr;
}

const Form::Child& Form::ChildById(int id) const {
    for (const Child& child : children_) {
        if (child.layout->id == id) {
            return child;
        }
    }
    throw std::logic_error("No control with id " + std::to_string(id));
}

HWND Form::ControlById(int id) const {
    return ChildById(id).hwnd;
}

std::string Form::TextById(int id) const {
    return WindowText(ControlById(id));
}

void Form::SetTextById(int id, const std::string& text) {
    SetWindowTextW(ControlById(id), Wide(text).c_str());
}

void Form::FocusById(int id) {
    SetFocus(ControlById(id));
}

// The enabled controls that take the focus, in tab order.
std::vector<const Form::Child*> Form::TabOrder() const {
    std::vector<const Child*> order;
    for (const Child& child : children_) {
        if (child.layout->tabOrder != kNoTabStop && IsWindowEnabled(child.hwnd)) {
            order.push_back(&child);
        }
    }
    std::sort(order.begin(), order.end(), [](const Child* a, const Child* b) {
        return a->layout->tabOrder < b->layout->tabOrder;
    });
    return order;
}

void Form::FocusNextControl(bool backwards) {
    std::vector<const Child*> order = TabOrder();
    if (order.empty()) {
        return;
    }
    HWND focus = GetFocus();
    auto here = std::find_if(order.begin(), order.end(),
                             [focus](const Child* c) { return c->hwnd == focus; });
    std::size_t n = order.size();
    std::size_t index = here == order.end() ? 0 : std::size_t(here - order.begin());
    std::size_t next = here == order.end() ? 0 : (backwards ? index + n - 1 : index + 1) % n;
    SetFocus(order[next]->hwnd);
    if (order[next]->layout->kind == ControlKind::Edit) {
        SendMessageW(order[next]->hwnd, EM_SETSEL, 0, -1);
    }
}

bool Form::UseAccessKey(char key) {
    std::vector<const Child*> order = TabOrder();
    std::vector<std::optional<char>> keys;
    std::optional<std::size_t> focus;
    for (const Child* child : order) {
        bool button = child->layout->kind == ControlKind::Button;
        keys.push_back(button ? AccessKeyOf(WindowText(child->hwnd)) : std::nullopt);
        if (child->hwnd == GetFocus()) {
            focus = keys.size() - 1;
        }
    }
    const std::optional<AccessKeyAction> action = ChooseAccessKeyTarget(keys, focus, key);
    if (!action) {
        return false;
    }
    HWND target = order[action->control]->hwnd;
    SetFocus(target);
    if (action->press) {
        SendMessageW(target, BM_CLICK, 0, 0);
    }
    return true;
}

Form* Form::FromHandle(HWND hwnd) {
    if (!hwnd || GetWindowLongPtrW(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(WindowProc)) {
        return nullptr;
    }
    return reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The one boundary for errors: nothing escapes a window procedure, whatever it throws. A message
// whose handling failed gets the system's default handling.
LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* form = static_cast<Form*>(create->lpCreateParams);
        form->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (form) {
        LRESULT result = 0;
        if (Application::Instance().Guard(
                [&] { result = form->HandleMessage(message, wParam, lParam); })) {
            return result;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// An opaque label fills with the window's colour; a transparent one with the backdrop beneath it.
HBRUSH Form::LabelColors(HDC dc, const Child& label) {
    const ControlSpec& c = *label.layout;
    SetTextColor(dc, ColorOf(c.color));
    SetBkMode(dc, TRANSPARENT);
    if (c.style & kTransparent) {
        return backdrop_.BrushFor(dc, c);
    }
    return backgroundBrush_.Get();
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
    LRESULT result = 0;
    bool handled = false;
    app.Guard([&] { handled = OnMessage(message, wParam, lParam, result); });
    if (handled) {
        return result;
    }
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd_, &client);
            HDC dc = reinterpret_cast<HDC>(wParam);
            FillRect(dc, &client, backgroundBrush_.Get());
            backdrop_.Draw(dc, client);
            return 1;
        }
        case WM_CTLCOLORSTATIC:
            if (const Child* child = FindChild(reinterpret_cast<HWND>(lParam));
                child && child->layout->kind == ControlKind::Label) {
                return reinterpret_cast<LRESULT>(
                    LabelColors(reinterpret_cast<HDC>(wParam), *child));
            }
            break;
        case WM_DRAWITEM:
            DrawControl(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_COMMAND:
            // BN_CLICKED and STN_CLICKED share the code 0.
            if (HIWORD(wParam) == BN_CLICKED) {
                if (const Child* child = FindChild(reinterpret_cast<HWND>(lParam))) {
                    app.Guard([&] { OnClickId(child->layout->id); });
                }
                return 0;
            }
            break;
        case kFocusLeftMessage:
            if (const Child* child = FindChild(reinterpret_cast<HWND>(lParam))) {
                app.Guard([&] { OnExitId(child->layout->id); });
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
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

}  // namespace tarnel::ui
