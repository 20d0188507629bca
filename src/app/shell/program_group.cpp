// The program's Start-menu group through Program Manager's DDE commands; see program_group.h.
#include "app/shell/program_group.h"

#include "core/shell/program_group.h"

namespace tarnel {

bool OpenProgramManagerConversation(DdeConversation& conversation) {
    return conversation.Open(kProgramManagerService, kProgramManagerTopic);
}

// A failed command does not end the sequence: a later one may still get through, and each failure
// is told, so the user learns how much of the group is missing.
void AddProgramGroup(DdeConversation& conversation, UserDialogs& dialogs,
                     const std::string& programPath, const std::string& serverDir) {
    if (!conversation.IsOpen()) {
        OpenProgramManagerConversation(conversation);
    }
    for (const std::string& command : ProgramGroupCommands(programPath, serverDir)) {
        if (!conversation.Execute(command)) {
            dialogs.Information(kProgramManagerLinkError);
        }
    }
    conversation.Close();
}

}  // namespace tarnel
