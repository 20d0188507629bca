// The Save command; see save_server.h.
#include "app/save_server.h"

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
                SaveDialog& saveDialog, Files& files) {
    if (AnyFieldEmpty(server)) {
        dialogs.Warning(kMissingServerFieldsWarning);
        return;
    }
    const std::optional<std::string> path =
        saveDialog.ChooseSavePath(ServerSaveQuestion(requestFile, server.name));
    if (!path) {
        return;
    }
    std::unique_ptr<FileWriter> file = files.Create(*path);
    file->Write(FormatServerFile(server));
    file->Close();
}

}  // namespace tarnel
