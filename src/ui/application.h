// The application object: title, the main form, the message loop, the end request and the
// default error report. Forms are owned by its hidden window, whose caption is the title, so the
// taskbar button shows the title rather than a form's caption.
#pragma once
#include <windows.h>

#include <exception>
#include <string>

namespace tarnel::ui {

class Form;

class Application {
public:
    static Application& Instance();

    // The icon is a resource of the module; the taskbar button shows it.
    void Initialize(HINSTANCE instance, int iconId);
    HINSTANCE Module() const { return instance_; }
    HWND Handle() const { return handle_; }

    void SetTitle(const std::string& title);
    const std::string& Title() const { return title_; }

    // The first form whose creation completes; closing it ends the program.
    void FormCreated(Form* form);
    Form* MainForm() const { return mainForm_; }

    // Shows the main form unless the end was already requested, then runs the message loop.
    // Without a main form nothing is left to the user, and it returns at once.
    int Run();
    // Empties the message queue and returns.
    void ProcessMessages();
    // Processes messages as they come until the time has passed or the quit message came.
    void Wait(unsigned milliseconds);
    // Only posts the quit message: whatever follows still runs.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Runs one handler or start-up; an error that escapes it, of any type, is shown by the
    // default error report. False when the handler did not finish.
    template <class Handler>
    bool Guard(Handler&& handler) noexcept {
        try {
            handler();
            return true;
        } catch (const std::exception& e) {
            ShowException(e);
        } catch (...) {
            ShowError(kUnknownError);
        }
        return false;
    }
    void ShowException(const std::exception& error) noexcept;

    // The application's window carries the taskbar button once a form is shown.
    void ShowTaskbarButton();

    // The window that a modal box should belong to: the active form, else the application's.
    HWND ModalOwner() const;

private:
    static constexpr const char* kUnknownError = "Unknown error";

    Application() = default;
    void ShowError(const char* text) noexcept;
    void Dispatch(MSG& msg);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE instance_ = nullptr;
    HWND handle_ = nullptr;
    std::string title_;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
    bool endRequested_ = false;
};

}  // namespace tarnel::ui
