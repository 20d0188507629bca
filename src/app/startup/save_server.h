// The main window's Save command: the server being edited, written as a server shortcut file
// where the user chooses.
#pragma once
#include <string>

#include "core/text/ansi_code_page.h"
#include "core/startup/server_file.h"
#include "platform/files.h"
#include "platform/save_dialog.h"
#include "platform/user_dialogs.h"

namespace tarnel {

inline constexpr const char* kMissingServerFieldsWarning =
    "You have not entered all needed information!";

// The save dialog's setup: it proposes the request's file when there is one, else the server's
// name.
SaveQuestion ServerSaveQuestion(const std::string& requestFile, const std::string& serverName);

// Warns and writes nothing when the name, IP or port is empty; otherwise asks where to save and
// writes the three fields as typed, replacing the chosen file without a question. The file is
// written as EncodeServerFile makes it, beside the chosen one and renamed over it: a file error
// escapes as IoError and leaves the chosen file as it was, and no temporary file behind.
void SaveServer(const ServerEntry& server, const std::string& requestFile, UserDialogs& dialogs,
                SaveDialog& saveDialog, Files& files, const AnsiCodePage& codePage);

}  // namespace tarnel
