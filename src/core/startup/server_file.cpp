// The server shortcut file: three lines holding a server's name, IP (or host name) and port.
#include "core/startup/server_file.h"

namespace tarnel {

namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';
constexpr int kLineCount = 3;

}  // namespace

std::string* ServerFileReader::Field() {
    switch (line_) {
        case 0:
            return &entry_.name;
        case 1:
            return &entry_.ip;
        case 2:
            return &entry_.port;
        default:
            return nullptr;
    }
}

bool ServerFileReader::Feed(std::string_view piece) {
    std::size_t pos = 0;
    while (!ended_ && pos < piece.size()) {
        if (afterCr_) {
            afterCr_ = false;
            if (piece[pos] == kLf) {
                ++pos;
                continue;
            }
        }
        // Copy the run of ordinary bytes at once: a line may be megabytes long.
        const std::size_t stop = piece.find_first_of(std::string_view("\r\x1A", 2), pos);
        const std::size_t end = stop == std::string_view::npos ? piece.size() : stop;
        Field()->append(piece, pos, end - pos);
        pos = end;
        if (pos == piece.size()) {
            break;
        }
        if (piece[pos] == kCtrlZ) {
            ended_ = true;
        } else if (piece[pos] == kCr) {
            afterCr_ = true;
            ended_ = ++line_ == kLineCount;
        }
        ++pos;
    }
    return !ended_;
}

ServerEntry ParseServerFile(std::string_view data) {
    ServerFileReader reader;
    reader.Feed(data);
    return reader.Entry();
}

std::string FormatServerFile(const ServerEntry& entry) {
    return entry.name + "\r\n" + entry.ip + "\r\n" + entry.port + "\r\n";
}

std::string ServerFileWarning(bool readFailed, const std::string& filePath,
                              const ServerEntry& entry) {
    if (readFailed) {
        return "Error while opening file!\r" + filePath;
    }
    std::string warning;
    if (entry.name.empty()) {
        warning = "No servername found!";
    }
    if (entry.ip.empty()) {
        warning = "No IP found!";
    }
    if (entry.port.empty()) {
        warning = "No portnumber found!";
    }
    return warning;
}

}  // namespace tarnel
