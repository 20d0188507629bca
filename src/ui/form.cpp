// Forms built from layout tables: their lifetime, their controls and the dispatch of their
// messages; see form.h.
#include "ui/form.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "core/windows/access_keys.h"
#include "platform/win32/code_page.h"
#include "ui/application.h"
#include "ui/common_controls.h"
#include "ui/control_styles.h"
#include "ui/dpi.h"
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

// The window's own DPI is known only once it exists: it is made at the screen's, and laid out
// again when its monitor's differs.
void Form::Create() {
    RegisterClass();
    backgroundBrush_.Reset(CreateSolidBrush(ColorOf(window_.background)));
    dpi_ = ScreenDpi();
    ScaleLayout();
    const SIZE size = WindowSize();
    hwnd_ = CreateWindowExW(WindowExStyle(window_), Wide(window_.className).c_str(),
                            Wide(window_.caption).c_str(), WindowStyle(window_.border),
                            ScaleToDpi(window_.left, dpi_), ScaleToDpi(window_.top, dpi_), size.cx,
                            size.cy, Application::Instance().Handle(), nullptr,
                            Application::Instance().Module(), this);
    if (!hwnd_) {
        throw std::runtime_error("Error creating window");
    }
    if (const int dpi = WindowDpi(hwnd_); dpi != dpi_) {
        dpi_ = dpi;
        ScaleLayout();
    }
    CreateControls();
    MakeRoomForTexts();
    OnLayout();
    SetWindowPos(hwnd_, nullptr, 0, 0, WindowSize().cx, WindowSize().cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    backdrop_.Paint(hwnd_, laid_.data(), laid_.size(), backgroundBrush_.Get());
    Application::Instance().Guard([this] { OnCreate(); });
    Application::Instance().FormCreated(this);
}

// The layout's boxes, fonts and pictures at the window's DPI, and the client area they make.
void Form::ScaleLayout() {
    laid_.assign(controls_, controls_ + count_);
    for (ControlSpec& c : laid_) {
        const Box box = ScaleBox({c.left, c.top, c.width, c.height}, dpi_);
        c.left = box.left;
        c.top = box.top;
        c.width = box.width;
        c.height = box.height;
        c.font = {FontFaceAt(c.font.face, dpi_), ScaleToDpi(c.font.pixelHeight, dpi_), c.font.bold};
        if (c.picture) {
            c.picture = PictureAt(c.picture, dpi_);
        }
    }
    const Box designed = ScaleBox({0, 0, window_.width, window_.height}, dpi_);
    client_ = {designed.width, designed.height};
    if (!window_.clientSize) {
        const SIZE frame = WindowSize();
        client_.width -= frame.cx - client_.width;
        client_.height -= frame.cy - client_.height;
    }
}

// The outer size around the client area, with the frame at the window's DPI.
SIZE Form::WindowSize() const {
    RECT rect = {0, 0, client_.width, client_.height};
    AdjustWindowRectForDpi(rect, WindowStyle(window_.border), WindowExStyle(window_), dpi_);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void Form::CreateControls() {
    HINSTANCE module = Application::Instance().Module();
    for (const ControlSpec& c : laid_) {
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

// Each label's and button's text, measured in the font the control really has (a substituted face
// may be wider than the layout's), gets the room it needs; the window grows when the layout has
// none to give.
void Form::MakeRoomForTexts() {
    std::vector<LaidBox> boxes;
    for (const ControlSpec& c : laid_) {
        // Frames and pictures lie beneath texts; a line would cross one.
        const bool beneath = c.kind == ControlKind::Frame || c.kind == ControlKind::Picture;
        boxes.push_back({{c.left, c.top, c.width, c.height}, !beneath});
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        const Extent needed = NeededExtent(children_[i]);
        MakeRoom(boxes, i, needed, client_, ScaleToDpi(2, dpi_));
    }
    for (std::size_t i = 0; i < laid_.size(); ++i) {
        const Box& box = boxes[i].box;
        laid_[i].left = box.left;
        laid_[i].top = box.top;
        laid_[i].width = box.width;
        laid_[i].height = box.height;
        SetWindowPos(children_[i].hwnd, nullptr, box.left, box.top, box.width, box.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

Extent Form::NeededExtent(const Child& child) const {
    const ControlSpec& c = *child.layout;
    const bool button = c.kind == ControlKind::Button || c.kind == ControlKind::ToolButton;
    if (c.kind != ControlKind::Label && !button) {
        return {};
    }
    const std::wstring text = Wide(WindowText(child.hwnd));
    if (text.empty()) {
        return {};
    }
    WindowDc dc(child.hwnd);
    SelectedObject font(dc.Get(),
                        reinterpret_cast<HFONT>(SendMessageW(child.hwnd, WM_GETFONT, 0, 0)));
    const int outline = child.outlined ? 2 : 0;
    const bool wrapped = c.kind == ControlKind::Label && (c.style & (kWordWrap | kCentered));
    RECT rect = {0, 0, wrapped ? c.width - outline : 0, 0};
    DrawTextW(dc.Get(), text.c_str(), int(text.size()), &rect,
              DT_CALCRECT | (wrapped ? DT_WORDBREAK : DT_SINGLELINE));
    Extent needed = {rect.right + outline, rect.bottom};
    if (button) {
        // The button's edges and focus frame around its text.
        needed.width += ScaleToDpi(c.kind == ControlKind::Button ? 6 : 4, dpi_);
        needed.height += ScaleToDpi(c.kind == ControlKind::Button ? 4 : 2, dpi_);
    }
    return needed;
}

// A monitor of another DPI: the suggested place, the layout, fonts and pictures made again.
void Form::ChangeDpi(int dpi, const RECT& suggested) {
    dpi_ = dpi;
    ScaleLayout();
    std::vector<std::pair<FontSpec, GdiObject<HFONT>>> oldFonts = std::move(fonts_);
    fonts_.clear();
    for (Child& child : children_) {
        const ControlSpec& c = *child.layout;
        SendMessageW(child.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.font)), FALSE);
        SetWindowPos(child.hwnd, nullptr, c.left, c.top, c.width, c.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    MakeRoomForTexts();
    OnLayout();
    const SIZE size = WindowSize();
    SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    backdrop_.Paint(hwnd_, laid_.data(), laid_.size(), backgroundBrush_.Get());
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Form::FitClientToControl(int id) {
    const ControlSpec& c = *ChildById(id).layout;
    client_ = {c.left + c.width, c.top + c.height};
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
        case WM_DPICHANGED:
            ChangeDpi(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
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
