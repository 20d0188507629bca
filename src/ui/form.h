// A form: a top-level window with real child controls built from a layout table, and the
// VCL-like events its owner handles (create, show, close query, click, exit).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ui/layout.h"

namespace tarnel::ui {

class Form {
public:
    Form(const FormSpec& window, const ControlSpec* controls, std::size_t count);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the window hidden, its controls, then runs OnCreate; the application then learns
    // that this form's creation completed.
    void Create();
    void Show();
    void Hide();
    bool Visible() const;
    HWND Handle() const { return hwnd_; }
    // Asks the form to close, as its close button does.
    void Close();

    std::string Text(const char* control) const;
    void SetText(const char* control, const std::string& text);
    HWND Control(const char* name) const;
    void FocusControl(const char* name);

    static Form* FromHandle(HWND hwnd);
    // Moves the focus to the next (or previous) control in tab order.
    void FocusNextControl(bool backwards);

protected:
    virtual void OnCreate() {}
    virtual void OnShow() {}
    // False keeps the form open.
    virtual bool OnCloseQuery() { return true; }
    virtual void OnClick(const char* /*control*/) {}
    // The focus left the control for another control of this form.
    virtual void OnExit(const char* /*control*/) {}

private:
    struct Child {
        const ControlSpec* layout;
        HWND hwnd;
        HFONT font;
    };
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void AddHint(HWND control, const char* hint);
    HFONT FontFor(const FontSpec& font);
    const Child* FindChild(HWND hwnd) const;
    const Child& Named(const char* name) const;
    HBRUSH LabelColors(HDC dc, HWND label);
    bool CloseAllowed();
    void HandleClose();

    FormSpec window_;
    const ControlSpec* controls_;
    std::size_t count_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    std::vector<Child> children_;
    std::vector<std::pair<FontSpec, HFONT>> fonts_;
};

}  // namespace tarnel::ui
