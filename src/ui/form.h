// A form: a top-level window with real child controls built from a layout table, the VCL-like
// events its owner handles (create, show, close query, click, exit) and a hook for its own
// messages. Window<Id> addresses the controls by the window's own enum of control ids. The
// layout is scaled by the window's DPI, and a control whose text needs more room gets it.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "core/windows/dpi_layout.h"
#include "platform/win32/owners.h"
#include "ui/backdrop.h"
#include "ui/layout.h"
#include "ui/tool_tips.h"

namespace tarnel::ui {

class Form {
public:
    Form(const FormSpec& window, const ControlSpec* controls, std::size_t count);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the window hidden with its controls, then runs OnCreate; the application then
    // learns that this form's creation completed.
    void Create();
    void Show();
    void Hide();
    bool Visible() const;
    HWND Handle() const { return hwnd_; }
    // Asks the form to close, as its close button does.
    void Close();
    int Dpi() const { return dpi_; }

    static Form* FromHandle(HWND hwnd);
    // Moves the focus to the next (or previous) control in tab order.
    void FocusNextControl(bool backwards);
    // Alt and a letter: the button that holds it as its access key is pressed, or, where several
    // hold it, the focus moves to the next of them. False when no control holds it.
    bool UseAccessKey(char key);

protected:
    HWND ControlById(int id) const;
    std::string TextById(int id) const;
    void SetTextById(int id, const std::string& text);
    void FocusById(int id);
    // Within OnLayout: the client area becomes the size of a control's box, from the top-left.
    void FitClientToControl(int id);

    virtual void OnCreate() {}
    virtual void OnShow() {}
    // False keeps the form open.
    virtual bool OnCloseQuery() { return true; }
    virtual void OnClickId(int /*id*/) {}
    // The focus left the control for another control of this form.
    virtual void OnExitId(int /*id*/) {}
    // A window's own handling of a message; true when it has set the result.
    virtual bool OnMessage(UINT /*message*/, WPARAM, LPARAM, LRESULT& /*result*/) { return false; }
    // The controls are laid out for the window's DPI (at creation and when it changes); the
    // window takes its size after this.
    virtual void OnLayout() {}

private:
    struct Child {
        const ControlSpec* layout;
        HWND hwnd;
        bool outlined;  // a label drawn by the form, its text over an outline
    };
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void RegisterClass() const;
    void PlaceForFirstShowing();
    void ScaleLayout();
    void CreateControls();
    void MakeRoomForTexts();
    Extent NeededExtent(const Child& child) const;
    SIZE WindowSize() const;
    void ChangeDpi(int dpi, const RECT& suggested);
    HFONT FontFor(const FontSpec& font);
    const Child* FindChild(HWND hwnd) const;
    const Child& ChildById(int id) const;
    std::vector<const Child*> TabOrder() const;
    HBRUSH LabelColors(HDC dc, const Child& label);
    void DrawControl(const DRAWITEMSTRUCT& item) const;
    bool CloseAllowed();
    void HandleClose();

    FormSpec window_;
    const ControlSpec* controls_;
    std::size_t count_;
    int dpi_ = kDesignDpi;
    // The layout at the window's DPI, with room made for its texts; children point into it.
    std::vector<ControlSpec> laid_;
    Extent client_;
    HWND hwnd_ = nullptr;
    bool shownBefore_ = false;
    std::vector<Child> children_;
    std::vector<std::pair<FontSpec, GdiObject<HFONT>>> fonts_;
    Backdrop backdrop_;
    GdiObject<HBRUSH> backgroundBrush_;
    ToolTips toolTips_;
};

template <class Id>
class Window : public Form {
public:
    using Form::Form;

    std::string Text(Id id) const { return TextById(id); }
    void SetText(Id id, const std::string& text) { SetTextById(id, text); }
    void Focus(Id id) { FocusById(id); }

protected:
    virtual void OnClick(Id /*id*/) {}
    virtual void OnExit(Id /*id*/) {}

private:
    void OnClickId(int id) final { OnClick(static_cast<Id>(id)); }
    void OnExitId(int id) final { OnExit(static_cast<Id>(id)); }
};

}  // namespace tarnel::ui
