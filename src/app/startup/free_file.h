// A new file under the first free name of a numbered series, the system deciding which names are
// free: no existing file is ever written over.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace tarnel {

struct FreeFile {
    std::string path;
    std::unique_ptr<FileWriter> writer;  // the new, empty file, open for writing
};

// Creates `directory` + NumberedFileName(stem, extension, N) for the first N the system does not
// refuse as existing, from 1 up to kMaxFileNumber. `directory` ends in a backslash. Throws
// ServerFileError when every number is taken or the system refuses a name for another reason.
FreeFile CreateFreeFile(Files& files, const std::string& directory, std::string_view stem,
                        std::string_view extension);

// Writes the bytes to a file of the series and closes it; a write the system refuses removes the
// new file again and throws ServerFileError. Returns the file's path.
std::string WriteFreeFile(Files& files, const std::string& directory, std::string_view stem,
                          std::string_view extension, std::string_view bytes);

}  // namespace tarnel
