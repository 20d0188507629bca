// The save-file dialog; see win32_save_dialog.h.
#include "ui/win32_save_dialog.h"

#include <windows.h>
#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>

#include "platform/win32/code_page.h"
#include "platform/win32/system_library.h"
#include "ui/application.h"

namespace tarnel::ui {

namespace {

enum class Outcome { Chosen, Cancelled, BufferTooSmall, InvalidProposal };

// The dialog itself failed: said as an error, never taken for a cancel, so that the user does not
// believe the server was saved.
[[noreturn]] void ThrowDialogFailure(const std::string& reason) {
    throw std::runtime_error("The save dialog could not be shown: " + reason);
}

std::string HexCode(DWORD code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04lX", static_cast<unsigned long>(code));
    return text;
}

// Description and pattern, each ended by a zero, and one more zero after the last entry.
std::wstring FilterList(const SaveQuestion& question) {
    std::wstring list = Wide(question.filterDescription);
    list += L'\0';
    list += Wide(question.filterPattern);
    list += L'\0';
    list += L'\0';
    return list;
}

// `file` holds the proposal on the way in and the chosen path, or the size it needs, on the way
// out.
Outcome RunDialog(const SaveQuestion& question, const std::wstring& filter, std::wstring& file) {
    const std::wstring title = Wide(question.title);
    const std::wstring extension = Wide(question.defaultExtension);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = Application::Instance().ModalOwner();
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = &file[0];
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = extension.c_str();
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
    auto ask = SystemFunction<decltype(GetSaveFileNameW)>("comdlg32.dll", "GetSaveFileNameW");
    auto error =
        SystemFunction<decltype(CommDlgExtendedError)>("comdlg32.dll", "CommDlgExtendedError");
    if (!ask || !error) {
        ThrowDialogFailure("comdlg32.dll is missing");
    }
    if (ask(&dialog)) {
        return Outcome::Chosen;
    }
    switch (const DWORD code = error()) {
        case 0:
            return Outcome::Cancelled;
        case FNERR_BUFFERTOOSMALL:
            return Outcome::BufferTooSmall;
        case FNERR_INVALIDFILENAME:
            return Outcome::InvalidProposal;
        default:
            ThrowDialogFailure("common dialog error " + HexCode(code));
    }
}

}  // namespace

// A server name may hold characters no file name can; the dialog then opens with an empty name
// rather than not at all.
std::optional<std::string> Win32SaveDialog::ChooseSavePath(const SaveQuestion& question) {
    const std::wstring filter = FilterList(question);
    std::wstring proposal = Wide(question.proposedName);
    std::size_t size = std::max<std::size_t>(proposal.size() + 1, MAX_PATH);
    for (;;) {
        std::wstring file(size, L'\0');
        proposal.copy(&file[0], proposal.size());
        switch (RunDialog(question, filter, file)) {
            case Outcome::Chosen:
                file.resize(std::wcslen(file.c_str()));
                return Utf8(file);
            case Outcome::Cancelled:
                return std::nullopt;
            case Outcome::InvalidProposal:
                if (proposal.empty()) {
                    return std::nullopt;
                }
                proposal.clear();
                break;
            case Outcome::BufferTooSmall: {
                // The first two bytes hold the size, in characters, that the chosen path needs.
                WORD needed = 0;
                std::memcpy(&needed, file.data(), sizeof needed);
                size = std::max<std::size_t>(needed, size * 2);
                break;
            }
        }
    }
}

}  // namespace tarnel::ui
