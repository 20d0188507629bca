// Replacing a file's bytes so that a failure or a crash at any moment leaves either the old file or
// the new one, never a short one: the bytes go to a temporary file beside it, which then takes its
// name.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "core/text/text.h"
#include "platform/files.h"

namespace tarnel {

// Writes the temporary file through `write`, flushes and closes it, then renames it over `path`.
// Throws the IoError of the step the system refused, after removing the temporary file; `path` is
// untouched until the rename. The caller holds the file's lock, since the temporary name is the
// same for every copy. (Not "ReplaceFile": the Windows headers make that name a macro.)
template <class Write>
void ReplaceFileWith(Files& files, const std::string& path, Write&& write) {
    const std::string temporaryPath = TemporaryPathFor(path);
    std::unique_ptr<FileWriter> file = files.Create(temporaryPath);
    try {
        write(*file);
        file->Flush();
        file->Close();
        files.Rename(temporaryPath, path);
    } catch (...) {
        file.reset();
        files.Remove(temporaryPath);
        throw;
    }
}

inline void ReplaceFileBytes(Files& files, const std::string& path, std::string_view bytes) {
    ReplaceFileWith(files, path, [bytes](FileWriter& file) { file.Write(bytes); });
}

}  // namespace tarnel
