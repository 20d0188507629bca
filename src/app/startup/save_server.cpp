// The Save command; see save_server.h.
#include "app/startup/save_server.h"

#include <string>

#include "core/startup/server_file_text.h"
#include "platform/replace_file.h"

namespace tarnel {

namespace {

// Blanks count as text: only a field with nothing in it is missing.
bool AnyFieldEmpty(const ServerEntry& server) {
    return server.name.empty() || server.ip.empty() || server.port.empty();
}

}  // namespace

SaveQuestion ServerSaveQuestion(const std::string& requestFile, const std::string& serverName) {
    return {"Save server-shortcut as..", "Tarnel savings", "*.tn", "tn",
            requestFile.empty() ? serverName : requestFile};
}

void SaveServer(const ServerEntry& server, const std::string& requestFile, UserDialogs& dialogs,
                SaveDialog& saveDialog, Files& files, const AnsiCodePage& codePage) {
    if (AnyFieldEmpty(server)) {
        dialogs.Warning(kMissingServerFieldsWarning);
        return;
    }
    const std::optional<std::string> path =
        saveDialog.ChooseSavePath(ServerSaveQuestion(requestFile, server.name));
    if (!path) {
        return;
    }
    // The chosen file is replaced only once the new one is whole: a write that fails half way (a
    // full disk, a network drive gone) leaves the old file as it was.
    ReplaceFileBytes(files, *path, EncodeServerFile(server, codePage));
}

}  // namespace tarnel
