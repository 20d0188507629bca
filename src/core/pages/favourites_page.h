// The favourites page's text: every server of the server directory with a link that opens it, a
// link that checks it and its launch count. Built piece by piece so that rows can be streamed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/startup/server_file.h"
#include "core/startup/server_link.h"

namespace tarnel {

inline constexpr const char* kFavouritesPageName = "favourites.html";
inline constexpr const char* kServerFilePattern = "*.tn";

// Every line ends in CR LF. Texts from server files, file names and settings go in HTML-escaped,
// and IP, port and name percent-encoded inside the check link, so that no outside text can add
// markup or leave the link.
class FavouritesPageText {
public:
    // Both directories end in a backslash; the pictures are expected in the program directory.
    // The check links carry the server names turned into UTF-8 by ansiToUtf8.
    FavouritesPageText(std::string_view serverDir, std::string_view programDir,
                       TextConversion ansiToUtf8);

    // The head, title and list-opening lines.
    std::string Opening() const;
    // The two lines of one server; `number` counts the rows from 1.
    std::string Row(std::int32_t number, std::string_view fileName, const ServerEntry& entry,
                    std::int32_t launchCount) const;
    // The closing and footer lines. The footer says how many server files could not be read and
    // are missing from the list, when any are.
    std::string Ending(std::string_view date, std::string_view time,
                       std::int32_t unreadableFiles = 0) const;

private:
    std::string serverDir_;   // escaped
    std::string programDir_;  // escaped
    TextConversion ansiToUtf8_;
};

}  // namespace tarnel
