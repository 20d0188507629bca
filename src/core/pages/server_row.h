// The parts of a server's row that the servers page and the favourites table share: the
// attributes a script reads, the counts of players and the list of their names, the game.
#pragma once
#include <string>
#include <string_view>

#include "core/pages/favourites_table.h"

namespace tarnel {

// The look both pages share: link colours each at least 4.5:1 on the black, visited or not; the
// headings; sentences off the window's edge; the players' lists.
inline constexpr const char* kPageStyle =
    "a:link{color:#FF5A5A} a:visited{color:#E0A060} h1,h2{font-family:Arial,sans-serif;"
    "color:#FFFFFF;margin:8px 6px} p{margin-left:6px;margin-right:6px} h1{font-size:large} "
    "h2{font-size:medium} ul.players{margin:0;"
    "padding:0;list-style:none} .full{color:#FF7800}";

// "answered", "full", "empty" (no human plays) or "no answer" (for every failure).
const char* RowState(const FavouriteStatus& status);

// The row's data attributes, each starting with a blank; `name` and `address` as shown, not yet
// escaped.
std::string RowAttributes(const FavouriteStatus& status, std::string_view name,
                          std::string_view address);

// "3 / 16", then the bots and spectators where there are any, and "full".
std::string PlayersCount(const FavouriteStatus& status);

// The players' names with what the dialect tells of each; folded under a summary from five on.
// Empty where no player is listed.
std::string PlayersList(const FavouriteStatus& status);

// The dialect, and the engine where it is known: "DarkPlaces, FTE".
std::string GameText(const FavouriteStatus& status);

// A text cut for a table at 80 bytes, never inside a UTF-8 character, "..." after a cut one.
std::string CutForTable(std::string_view text);

// A text from a server, readable and cut for the table; ServerText escapes it too.
std::string ReadableServerText(std::string_view text);
std::string ServerText(std::string_view text);

}  // namespace tarnel
