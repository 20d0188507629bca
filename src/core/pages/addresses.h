// The web addresses the program opens in the browser: the program's home page, the favourites
// page in the server directory and a server's page on the server-status web service.
#pragma once
#include <string>
#include <string_view>

namespace tarnel {

// Tarnel.url beside the program points here too.
inline constexpr const char* kHomePageAddress = "http://www.tarnel.net/";

// "file://" + the server directory + "favourites.html"; the directory goes in as typed, its
// backslashes and all.
std::string FavouritesPageAddress(std::string_view serverDir);

// The address of the server's page on the server-status web service. IP and port come from server
// files off the web: percent-encoded, they can add no parameter of their own and no blank that
// would split the address on its way to the browser. Ordinary values go in unchanged.
std::string StatusPageAddress(std::string_view ip, std::string_view port);

}  // namespace tarnel
