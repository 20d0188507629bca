// The server shortcut file: three lines holding a server's name, IP (or host name) and port.
#pragma once
#include <string>
#include <string_view>

namespace tarnel {

struct ServerEntry {
    std::string name;
    std::string ip;
    std::string port;
};

// Reads the three lines from data that may arrive in pieces of any size. A line ends at a CR, and
// an LF right after that CR is part of the line end (even when it arrives in the next piece); an
// LF elsewhere is an ordinary character. A Ctrl-Z byte ends the data. Missing lines are empty.
class ServerFileReader {
public:
    // Takes the next piece; returns false once the rest of the file cannot change the entry.
    bool Feed(std::string_view piece);
    // The entry as far as it was read.
    const ServerEntry& Entry() const { return entry_; }
    int LinesEnded() const { return line_; }

private:
    std::string* Field();
    ServerEntry entry_;
    int line_ = 0;
    bool afterCr_ = false;
    bool ended_ = false;
};

ServerEntry ParseServerFile(std::string_view data);

// The file's written form: each field on a line of its own, every line ending in CR LF.
std::string FormatServerFile(const ServerEntry& entry);

// The warning that reading a server shortcut file ends with, or an empty text when all is well.
// A failure to read the file wins over the field checks; of the missing fields, the last of name,
// IP and port is the one reported.
std::string ServerFileWarning(bool readFailed, const std::string& filePath,
                              const ServerEntry& entry);

}  // namespace tarnel
