// The errors that end a handler or start-up and reach the default error report.
#include "core/text/errors.h"

namespace tarnel {

std::string IoErrorText(std::uint32_t code) {
    switch (code) {
        case 2:
            return "File not found";
        case 3:
            return "Invalid filename";
        case 4:
            return "Too many open files";
        case 5:
            return "File access denied";
        case 100:
            return "Read beyond end of file";
        case 101:
            return "Disk full";
        case 106:
            return "Invalid numeric input";
        default:
            return "I/O error " + std::to_string(code);
    }
}

ServerFileError::ServerFileError(const std::string& path, std::uint32_t code)
    : std::runtime_error("The server file could not be created: " + path + "\r\n" +
                         (code == kNotADiskFileCode ? "The name belongs to a device, not to a file"
                                                    : IoErrorText(code))) {}

std::string ErrorReportText(const std::string& message) {
    // Compared as unsigned bytes, so accented letters at the end get their full stop too.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') {
        return message + ".";
    }
    return message;
}

}  // namespace tarnel
