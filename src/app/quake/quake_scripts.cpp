// Writing Quake's console scripts. The server list stays open while the key scripts are read
// and the missing ones are made as placeholders.
#include "app/quake/quake_scripts.h"

#include "core/quake/quake_scripts.h"

namespace tarnel {

namespace {

void WriteScript(const std::string& path, const std::string& text, Files& files) {
    const std::unique_ptr<FileWriter> writer = files.Create(path);
    writer->Write(text);
    writer->Close();
}

std::string ReadKeyLabel(const std::string& path, Files& files) {
    KeyLabelReader reader;
    files.ReadPieces(path, [&reader](std::string_view piece) { return reader.Feed(piece); });
    return reader.Label();
}

// The label of an existing key script; a missing one is created as a placeholder first.
std::string KeyLabelOrPlaceholder(const std::string& path, Files& files) {
    if (files.FileExists(path)) {
        return ReadKeyLabel(path, files);
    }
    WriteScript(path, PlaceholderKeyScript(), files);
    return kNoKeyLabel;
}

}  // namespace

std::unique_ptr<CopyLock> LockScripts(const std::string& quakeCommandLine, Files& files) {
    return files.Lock(ScriptDirectory(quakeCommandLine));
}

void WriteKeyScript(int key, const ServerEntry& entry, const std::string& quakeCommandLine,
                    Files& files) {
    WriteScript(ScriptDirectory(quakeCommandLine) + KeyScriptName(key), KeyScript(entry), files);
}

void WriteServerListScript(const std::string& quakeCommandLine, Files& files) {
    const std::string directory = ScriptDirectory(quakeCommandLine);
    const std::unique_ptr<FileWriter> list = files.Create(directory + kServerListScriptName);
    list->Write(ServerListHead());
    for (int key = 1; key <= kFunctionKeyCount; ++key) {
        const std::string label = KeyLabelOrPlaceholder(directory + KeyScriptName(key), files);
        list->Write(ServerListKeyLine(key, label));
    }
    list->Write(ServerListTail());
    list->Close();
}

void WriteLaunchScript(bool startFlag, const ServerEntry& entry,
                       const std::string& quakeCommandLine, Files& files) {
    WriteScript(ScriptDirectory(quakeCommandLine) + kLaunchScriptName,
                LaunchScript(startFlag, entry), files);
}

}  // namespace tarnel
