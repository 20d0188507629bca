// A new file under the first free name of a numbered series; see free_file.h.
#include "app/startup/free_file.h"

#include "core/text/errors.h"
#include "core/startup/server_link.h"

namespace tarnel {

FreeFile CreateFreeFile(Files& files, const std::string& directory, std::string_view stem,
                        std::string_view extension) {
    for (int number = 1; number <= kMaxFileNumber; ++number) {
        const std::string path = directory + NumberedFileName(stem, extension, number);
        try {
            return {path, files.CreateNew(path)};
        } catch (const IoError& error) {
            if (error.Code() != kFileExistsCode) {
                throw ServerFileError(path, error.Code());
            }
        }
    }
    throw ServerFileError(directory + NumberedFileName(stem, extension, 1), kFileExistsCode);
}

std::string WriteFreeFile(Files& files, const std::string& directory, std::string_view stem,
                          std::string_view extension, std::string_view bytes) {
    FreeFile file = CreateFreeFile(files, directory, stem, extension);
    try {
        file.writer->Write(bytes);
        file.writer->Flush();
        file.writer->Close();
    } catch (const IoError& error) {
        // The file is the program's own, made a moment ago: half of it must not stay.
        file.writer.reset();
        files.Remove(file.path);
        throw ServerFileError(file.path, error.Code());
    }
    return file.path;
}

}  // namespace tarnel
