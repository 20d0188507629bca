// The web addresses the program opens; see addresses.h.
#include "core/pages/addresses.h"

#include "core/pages/web_text.h"

namespace tarnel {

namespace {

constexpr const char* kStatusPageBase = "http://status.tarnel.net/server.php";

}  // namespace

std::string FavouritesPageAddress(std::string_view serverDir) {
    std::string address = "file://";
    address += serverDir;
    address += "favourites.html";
    return address;
}

std::string StatusPageAddress(std::string_view ip, std::string_view port) {
    std::string address = kStatusPageBase;
    address += "?server=";
    address += PercentEncoded(ip);
    address += "&port=";
    address += PercentEncoded(port);
    address += "&refresh=18";
    return address;
}

}  // namespace tarnel
