// Forms built from layout tables; see form.h.
#include "ui/form.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "resources.h"
#include "ui/application.h"
#include "ui/window_text.h"

namespace tarnel::ui {

namespace {

static_assert(kFocusLeftMessage == WM_APP + 0x300, "private messages start at WM_APP + 0x300");

constexpr UINT_PTR kExitSubclassId = 1;
constexpr UINT_PTR kToolButtonSubclassId = 2;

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

bool IsDrawnFromBackdrop(ControlKind kind) {
    switch (kind) {
        case ControlKind::Picture:
        case ControlKind::Frame:
        case ControlKind::LineTop:
        case ControlKind::LineBottom:
        case ControlKind::LineLeft:
            return true;
        default:
            return false;
    }
}

DWORD LabelStyleOf(unsigned style) {
    if (style & kCentered) {
        return SS_CENTER;
    }
    return (style & kWordWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP;
}

// Labels and pictures take clicks (SS_NOTIFY) even without a handler, so that a click on a label
// lying above a picture never reaches the picture.
DWORD ControlStyle(const ControlSpec& c) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    if (c.tabOrder != kNoTabStop) {
        style |= WS_TABSTOP;
    }
    switch (c.kind) {
        case ControlKind::Label:
            return style | SS_NOTIFY | LabelStyleOf(c.style);
        case ControlKind::Edit:
            return style | ES_LEFT | ES_AUTOHSCROLL;
        case ControlKind::Button:
            return style | BS_PUSHBUTTON;
        case ControlKind::ToolButton:
            return style | BS_OWNERDRAW;
        case ControlKind::Picture:
            return style | SS_OWNERDRAW | SS_NOTIFY;
        case ControlKind::Frame:
        case ControlKind::LineTop:
        case ControlKind::LineBottom:
        case ControlKind::LineLeft:
            return style | SS_OWNERDRAW;
    }
    return style;
}

const char* ControlClass(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
            return "EDIT";
        case ControlKind::Button:
        case ControlKind::ToolButton:
            return "BUTTON";
        default:
            return "STATIC";
    }
}

COLORREF ColorOf(std::uint32_t color) {
    if (color == kWindowText) {
        return GetSysColor(COLOR_WINDOWTEXT);
    }
    if (color == kButtonFace) {
        return GetSysColor(COLOR_BTNFACE);
    }
    return COLORREF(color);
}

RECT BoundsOf(const ControlSpec& c) {
    return RECT{c.left, c.top, c.left + c.width, c.top + c.height};
}

// A bevel's lowered edges, as the control's kind places them.
void DrawBevel(HDC dc, const ControlSpec& c) {
    RECT rect = BoundsOf(c);
    switch (c.kind) {
        case ControlKind::Frame:
            DrawEdge(dc, &rect, BDR_SUNKENOUTER, BF_RECT);
            break;
        case ControlKind::LineTop:
            DrawEdge(dc, &rect, EDGE_ETCHED, BF_TOP);
            break;
        case ControlKind::LineBottom:
            DrawEdge(dc, &rect, EDGE_ETCHED, BF_BOTTOM);
            break;
        case ControlKind::LineLeft:
            DrawEdge(dc, &rect, EDGE_ETCHED, BF_LEFT);
            break;
        default:
            break;
    }
}

// At its natural size from the control's top-left corner, clipped to the control.
void DrawPicture(HDC dc, const ControlSpec& c) {
    GdiObject<HBITMAP> bitmap(
        LoadBitmapA(Application::Instance().Module(), MAKEINTRESOURCEA(c.picture)));
    if (!bitmap) {
        return;
    }
    BITMAP size{};
    GetObjectA(bitmap.Get(), sizeof size, &size);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap.Get());
    BitBlt(dc, c.left, c.top, std::min<int>(size.bmWidth, c.width),
           std::min<int>(size.bmHeight, c.height), source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

// Tells the form when the focus leaves one of its controls for another of its controls that keeps
// the focus (one in the tab order; a tool button hands it straight back). The new focus is known
// only here, in WM_KILLFOCUS.
LRESULT CALLBACK ExitWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR) {
    if (message == WM_KILLFOCUS) {
        HWND next = reinterpret_cast<HWND>(wParam);
        HWND form = GetParent(hwnd);
        if (next && GetParent(next) == form && (GetWindowLongA(next, GWL_STYLE) & WS_TABSTOP)) {
            SendMessageA(form, kFocusLeftMessage, 0, reinterpret_cast<LPARAM>(hwnd));
        }
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// A flat tool button never keeps the focus: a click hands it straight back to the control that
// had it, so the focus never leaves that control. Its subclass data says whether the mouse was
// over it, so that it redraws only when that changes.
LRESULT CALLBACK ToolButtonWatch(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                 DWORD_PTR mouseOver) {
    switch (message) {
        case WM_SETFOCUS:
            if (HWND previous = reinterpret_cast<HWND>(wParam); previous && IsWindow(previous)) {
                SetFocus(previous);
                return 0;
            }
            break;
        case WM_MOUSEMOVE:
            if (!mouseOver) {
                TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, hwnd, 0};
                TrackMouseEvent(&track);
                SetWindowSubclass(hwnd, ToolButtonWatch, id, 1);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            break;
        case WM_MOUSELEAVE:
            SetWindowSubclass(hwnd, ToolButtonWatch, id, 0);
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        default:
            break;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

bool UnderMouse(HWND hwnd) {
    POINT cursor{};
    return GetCursorPos(&cursor) && WindowFromPoint(cursor) == hwnd;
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
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (GetClassInfoExA(module, window_.className, &wc)) {
        return;
    }
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconA(module, MAKEINTRESOURCEA(window_.iconId));
    wc.lpszClassName = window_.className;
    RegisterClassExA(&wc);
}

void Form::Create() {
    RegisterClass();
    backgroundBrush_.Reset(CreateSolidBrush(ColorOf(window_.background)));
    DWORD style = StyleOf(window_.border);
    DWORD exStyle = window_.topMost ? WS_EX_TOPMOST : 0;
    RECT rect = {window_.left, window_.top, window_.left + window_.width,
                 window_.top + window_.height};
    if (window_.clientSize) {
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    }
    hwnd_ = CreateWindowExA(exStyle, window_.className, window_.caption, style, window_.left,
                            window_.top, rect.right - rect.left, rect.bottom - rect.top,
                            Application::Instance().Handle(), nullptr,
                            Application::Instance().Module(), this);
    if (!hwnd_) {
        throw std::runtime_error("Error creating window");
    }
    if (!window_.controlsAtFirstShowing) {
        EnsureControls();
    }
    Application::Instance().Guard([this] { OnCreate(); });
    Application::Instance().FormCreated(this);
}

void Form::CreateControls() {
    HINSTANCE module = Application::Instance().Module();
    for (std::size_t i = 0; i < count_; ++i) {
        const ControlSpec& c = controls_[i];
        DWORD exStyle = c.kind == ControlKind::Edit ? WS_EX_CLIENTEDGE : 0;
        HWND child = CreateWindowExA(exStyle, ControlClass(c.kind), c.text, ControlStyle(c), c.left,
                                     c.top, c.width, c.height, hwnd_,
                                     reinterpret_cast<HMENU>(INT_PTR(c.id)), module, nullptr);
        SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(c.font)), FALSE);
        // A new child goes below its elder siblings; in a layout a later control lies above.
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (c.kind == ControlKind::Edit) {
            SendMessageA(child, EM_LIMITTEXT, 0, 0);  // no limit beyond the system's own
        }
        if (c.tabOrder != kNoTabStop) {
            SetWindowSubclass(child, ExitWatch, kExitSubclassId, 0);
        }
        if (c.kind == ControlKind::ToolButton) {
            SetWindowSubclass(child, ToolButtonWatch, kToolButtonSubclassId, 0);
        }
        children_.push_back({&c, child});
    }
}

void Form::PaintBackdrop() {
    RECT client;
    GetClientRect(hwnd_, &client);
    int width = std::max<int>(client.right, 1);
    int height = std::max<int>(client.bottom, 1);
    for (std::size_t i = 0; i < count_; ++i) {
        width = std::max(width, controls_[i].left + controls_[i].width);
        height = std::max(height, controls_[i].top + controls_[i].height);
    }
    HDC screen = GetDC(hwnd_);
    backdrop_.Reset(CreateCompatibleBitmap(screen, width, height));
    backdropSize_ = SIZE{width, height};
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(hwnd_, screen);
    HGDIOBJ old = SelectObject(dc, backdrop_.Get());
    RECT all = {0, 0, width, height};
    FillRect(dc, &all, backgroundBrush_.Get());
    for (std::size_t i = 0; i < count_; ++i) {
        if (controls_[i].kind == ControlKind::Picture) {
            DrawPicture(dc, controls_[i]);
        } else {
            DrawBevel(dc, controls_[i]);
        }
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    backdropBrush_.Reset(CreatePatternBrush(backdrop_.Get()));
}

// Only as far as the backdrop reaches: a window made larger than its layout shows its background
// colour beyond.
void Form::DrawBackdrop(HDC dc, const RECT& area) const {
    int right = std::min<int>(area.right, backdropSize_.cx);
    int bottom = std::min<int>(area.bottom, backdropSize_.cy);
    if (right <= area.left || bottom <= area.top) {
        return;
    }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, backdrop_.Get());
    BitBlt(dc, area.left, area.top, right - area.left, bottom - area.top, source, area.left,
           area.top, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void Form::DrawControl(const DRAWITEMSTRUCT& item) const {
    const Child* child = FindChild(item.hwndItem);
    if (!child) {
        return;
    }
    const ControlSpec& c = *child->layout;
    if (IsDrawnFromBackdrop(c.kind)) {
        RECT rect = item.rcItem;
        // The backdrop is in the form's coordinates, the item's DC in the control's.
        SetViewportOrgEx(item.hDC, -c.left, -c.top, nullptr);
        OffsetRect(&rect, c.left, c.top);
        DrawBackdrop(item.hDC, rect);
        SetViewportOrgEx(item.hDC, 0, 0, nullptr);
        return;
    }
    // The flat tool button: its text, a raised frame under the mouse, a lowered one while pressed.
    RECT rect = item.rcItem;
    FillRect(item.hDC, &rect, GetSysColorBrush(COLOR_BTNFACE));
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    if (pressed || UnderMouse(item.hwndItem)) {
        DrawEdge(item.hDC, &rect, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    }
    if (pressed) {
        OffsetRect(&rect, 1, 1);
    }
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, ColorOf(c.color));
    std::string text = WindowText(item.hwndItem);
    DrawTextA(item.hDC, text.c_str(), int(text.size()), &rect,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Made when the form is first shown: a form that is never shown (the main window on the one-shot
// roads) does not pay for them.
void Form::AddHints() {
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                               nullptr, Application::Instance().Module(), nullptr);
    for (const Child& child : children_) {
        if (child.layout->hint) {
            AddHint(child.hwnd, child.layout->hint);
        }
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
    EnsureControls();
    bool wasVisible = Visible();
    if (!shownBefore_) {
        PlaceForFirstShowing();
        AddHints();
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
    SendMessageA(hwnd_, WM_CLOSE, 0, 0);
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

void Form::EnsureControls() {
    if (controlsMade_) {
        return;
    }
    controlsMade_ = true;
    CreateControls();
    PaintBackdrop();
    for (const auto& [id, text] : pendingTexts_) {
        SetWindowTextA(ChildById(id).hwnd, text.c_str());
    }
    pendingTexts_.clear();
}

const ControlSpec& Form::LayoutOf(int id) const {
    for (std::size_t i = 0; i < count_; ++i) {
        if (controls_[i].id == id) {
            return controls_[i];
        }
    }
    throw std::logic_error("No control with id " + std::to_string(id));
}

HWND Form::ControlById(int id) {
    EnsureControls();
    return ChildById(id).hwnd;
}

// Before the controls exist, a text is the one last set, or the layout's.
std::string Form::TextById(int id) const {
    if (controlsMade_) {
        return WindowText(ChildById(id).hwnd);
    }
    const auto pending = pendingTexts_.find(id);
    return pending != pendingTexts_.end() ? pending->second : LayoutOf(id).text;
}

void Form::SetTextById(int id, const std::string& text) {
    if (controlsMade_) {
        SetWindowTextA(ChildById(id).hwnd, text.c_str());
        return;
    }
    LayoutOf(id);  // a wrong id fails now, not when the controls are made
    pendingTexts_[id] = text;
}

void Form::FocusById(int id) {
    SetFocus(ControlById(id));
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

// An opaque label fills with the window's colour; a transparent one with the backdrop beneath it.
HBRUSH Form::LabelColors(HDC dc, const Child& label) {
    const ControlSpec& c = *label.layout;
    SetTextColor(dc, ColorOf(c.color));
    SetBkMode(dc, TRANSPARENT);
    if (c.style & kTransparent) {
        SetBrushOrgEx(dc, -c.left, -c.top, nullptr);
        return backdropBrush_.Get();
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
    if (OnMessage(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
        case WM_ERASEBKGND: {
            RECT client;
            GetClientRect(hwnd_, &client);
            HDC dc = reinterpret_cast<HDC>(wParam);
            FillRect(dc, &client, backgroundBrush_.Get());
            DrawBackdrop(dc, client);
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
    return DefWindowProcA(hwnd_, message, wParam, lParam);
}

}  // namespace tarnel::ui
