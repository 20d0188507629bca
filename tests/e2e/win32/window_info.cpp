// Window discovery and description; see window_info.h.
#include "window_info.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cwchar>

#include "icon_kind.h"
#include "json_writer.h"

namespace tndriver {

namespace {

constexpr UINT kAnswerTimeoutMs = 3000;

struct EnumState {
    const std::vector<DWORD>* processes;
    bool all;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM param) {
    auto* state = reinterpret_cast<EnumState*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (std::find(state->processes->begin(), state->processes->end(), pid) ==
        state->processes->end()) {
        return TRUE;
    }
    if (!state->all) {
        std::wstring cls = ClassName(hwnd);
        if (cls == L"IME" || cls == L"MSCTFIME UI") {
            return TRUE;
        }
    }
    state->found.push_back(hwnd);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

bool Answer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result) {
    return SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                               kAnswerTimeoutMs, result) != 0;
}

}  // namespace

std::string HandleText(HWND hwnd) {
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(hwnd)));
    return JsonString(std::wstring(buffer));
}

std::vector<DWORD> FindProcesses(const std::wstring& imageName) {
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return found;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // Some systems report a full path here; compare the base name.
        const wchar_t* base = entry.szExeFile;
        for (const wchar_t* p = entry.szExeFile; *p; ++p) {
            if (*p == L'\\' || *p == L'/') {
                base = p + 1;
            }
        }
        if (_wcsicmp(base, imageName.c_str()) == 0) {
            found.push_back(entry.th32ProcessID);
        }
    }
    CloseHandle(snapshot);
    return found;
}

std::vector<HWND> TopLevelWindows(const std::vector<DWORD>& processes, bool all) {
    EnumState state{&processes, all, {}};
    if (!processes.empty()) {
        EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    }
    return state.found;
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

std::wstring ClassName(HWND hwnd) {
    wchar_t buffer[256];
    int n = GetClassNameW(hwnd, buffer, 256);
    return std::wstring(buffer, n > 0 ? n : 0);
}

namespace {
bool readWithoutAsking = false;
}  // namespace

void ReadTextsWithoutAsking() {
    readWithoutAsking = true;
}

std::wstring WindowText(HWND hwnd, std::size_t maxChars, long long* length, bool* answered) {
    DWORD_PTR reply = 0;
    // An ANSI window counts its text in bytes, which is what the program's texts are.
    bool gotLength = !readWithoutAsking &&
                     (IsWindowUnicode(hwnd) ? Answer(hwnd, WM_GETTEXTLENGTH, 0, 0, &reply)
                                            : SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0,
                                                                  SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                                                  kAnswerTimeoutMs, &reply) != 0);
    if (!gotLength) {
        // The owner is busy (a blocking wait, say): the system's copy of the caption still reads.
        std::wstring text(4096, L'\0');
        int n = InternalGetWindowText(hwnd, &text[0], static_cast<int>(text.size()));
        text.resize(n > 0 ? n : 0);
        if (length) {
            *length = static_cast<long long>(text.size());
        }
        if (answered) {
            *answered = false;
        }
        return text.substr(0, maxChars);
    }
    if (length) {
        *length = static_cast<long long>(reply);
    }
    std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(reply), maxChars);
    std::wstring text(want + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!Answer(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), &copied)) {
        if (answered) {
            *answered = false;
        }
        return std::wstring();
    }
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(copied), want));
    return text;
}

std::wstring StripAccessKeys(const std::wstring& text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

std::string DescribeControl(HWND control, HWND focus, std::size_t maxChars, bool* answered) {
    RECT rect{};
    GetWindowRect(control, &rect);
    HWND parent = GetParent(control);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    long long length = 0;
    bool answeredHere = true;
    std::wstring text = WindowText(control, maxChars, &length, &answeredHere);
    std::wstring cls = ClassName(control);
    LONG style = GetWindowLongW(control, GWL_STYLE);

    JsonObject json;
    json.Raw("hwnd", HandleText(control))
        .Raw("parent", HandleText(parent))
        .Number("id", GetDlgCtrlID(control))
        .Text("class", cls)
        .Text("text", text)
        .Number("text_length", length)
        .Number("left", rect.left)
        .Number("top", rect.top)
        .Number("width", rect.right - rect.left)
        .Number("height", rect.bottom - rect.top)
        .Bool("visible", IsWindowVisible(control) != 0)
        .Bool("enabled", IsWindowEnabled(control) != 0)
        .Bool("focused", control == focus)
        .Number("style", static_cast<unsigned long>(style))
        .Number("exstyle", static_cast<unsigned long>(GetWindowLongW(control, GWL_EXSTYLE)));
    if (_wcsicmp(cls.c_str(), L"Edit") == 0 && answeredHere) {
        DWORD_PTR selection = 0;
        DWORD_PTR limit = 0;
        answeredHere = Answer(control, EM_GETSEL, 0, 0, &selection) &&
                       Answer(control, EM_GETLIMITTEXT, 0, 0, &limit);
        if (answeredHere) {
            json.Raw("selection", JsonArray({std::to_string(LOWORD(selection)),
                                             std::to_string(HIWORD(selection))}))
                .Number("limit", static_cast<long long>(limit));
        }
    }
    json.Bool("answered", answeredHere);
    if (answered && !answeredHere) {
        *answered = false;
    }
    if (_wcsicmp(cls.c_str(), L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON &&
        IsWindowVisible(control)) {
        json.Text("icon", StandardIconShown(control));
    }
    return json.Str();
}

std::string DescribeWindow(HWND hwnd, std::size_t maxChars, bool* answered) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    DWORD pid = 0;
    DWORD thread = GetWindowThreadProcessId(hwnd, &pid);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    HWND focus = GetGUIThreadInfo(thread, &gui) ? gui.hwndFocus : nullptr;

    std::vector<std::string> controls;
    for (HWND child : ChildWindows(hwnd)) {
        controls.push_back(DescribeControl(child, focus, maxChars, answered));
    }
    std::wstring caption = WindowText(hwnd, maxChars, nullptr, answered);
    JsonObject json;
    json.Raw("hwnd", HandleText(hwnd))
        .Number("pid", pid)
        .Text("caption", caption)
        .Text("class", ClassName(hwnd))
        .Bool("visible", IsWindowVisible(hwnd) != 0)
        .Bool("enabled", IsWindowEnabled(hwnd) != 0)
        .Bool("foreground", GetForegroundWindow() == hwnd)
        .Bool("active", gui.hwndActive == hwnd)
        .Raw("owner", HandleText(GetWindow(hwnd, GW_OWNER)))
        .Number("left", rect.left)
        .Number("top", rect.top)
        .Number("width", rect.right - rect.left)
        .Number("height", rect.bottom - rect.top)
        .Number("client_left", origin.x)
        .Number("client_top", origin.y)
        .Number("client_width", client.right)
        .Number("client_height", client.bottom)
        .Number("style", static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_STYLE)))
        .Number("exstyle", static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_EXSTYLE)))
        .Raw("focus", HandleText(focus))
        .Raw("controls", JsonArray(controls));
    return json.Str();
}

}  // namespace tndriver
