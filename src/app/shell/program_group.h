// The program's Start-menu group, made through Program Manager's DDE commands; a command that
// cannot be sent is reported to the user and the rest still go.
#pragma once
#include <string>

#include "platform/dde.h"
#include "platform/user_dialogs.h"

namespace tarnel {

inline constexpr const char* kProgramManagerLinkError =
    "Error when establishing DDE-link with progman!";

// Opens the conversation with Program Manager; whether it came about is for the caller to ignore
// or look at.
bool OpenProgramManagerConversation(DdeConversation& conversation);

// Opens the conversation unless it is open, sends the group's four commands, telling the user of
// each one that could not be sent, and closes the conversation.
void AddProgramGroup(DdeConversation& conversation, UserDialogs& dialogs,
                     const std::string& programPath, const std::string& serverDir);

}  // namespace tarnel
