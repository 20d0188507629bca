// The help window's layout and handler; see help_window.h.
#include "app/windows/help_window.h"

#include <iterator>

namespace tarnel {

namespace {

using ui::ControlKind;
using ui::kNavy;
using ui::kNoTabStop;
using ui::kSansSerif8;
using ui::kTransparent;
using ui::kWordWrap;

constexpr ui::FormSpec kHelpWindow = {
    "TForm3", "tarnel Info and Help", 643, 174, 411, 362, false, ui::Border::Sizeable,
    false,    kApplicationIcon};

constexpr const char* kFavouritesHelp =
    "Everytime you connect to a quake-server, the server is added to your personal "
    "quake-servers-list. A HTML-file is generated (favourites.html). TIPS! Add favourites.html "
    "to your bookmarks, so you can reach them easier!";
constexpr const char* kLinkHelp =
    "On a webpage, you can link to a tarnel server-file to let the user be just one click away "
    "from ex. your clan's official quakeserver. You are also able to build tarnel-serverlists, "
    "with the best servers gathered on one place.";
constexpr const char* kBindHelp =
    "If you want to be able to play quake on different servers, one handy thing is to bind "
    "servers to the F1-F5-keys in quake. Just right-click on a tarnel-server-file and select "
    "bind to a F-key. ";
constexpr const char* kBindKeysHelp =
    "When you are in quake, just press the selected key to connect to the specified server, or "
    "press F6 for a server-list.";

// id, kind, left, top, width, height, text, font, colour, style, tab order, hint, picture
constexpr ui::ControlSpec kControls[] = {
    {kLinkSectionFrame, ControlKind::Frame, 3, 120, 393, 89},
    {kBindSectionFrame, ControlKind::Frame, 3, 216, 393, 113},
    {kFavouritesSectionFrame, ControlKind::Frame, 3, 24, 393, 89},
    {kHelpTitle, ControlKind::Label, 4, 4, 236, 13,
     "There are three forms of using tarnel:", ui::kSansSerif8Bold, ui::kWhite},
    {kFavouritesHeading, ControlKind::Label, 136, 26, 138, 13, "Your favourites-quakeservers",
     kSansSerif8, kNavy, kTransparent},
    {kFavouritesText, ControlKind::Label, 136, 42, 249, 63, kFavouritesHelp, kSansSerif8, kNavy,
     kTransparent | kWordWrap},
    {kLinkHeading, ControlKind::Label, 8, 120, 77, 13, "Internet shortcut", kSansSerif8, kNavy,
     kTransparent},
    {kLinkText, ControlKind::Label, 8, 136, 241, 65, kLinkHelp, kSansSerif8, kNavy,
     kTransparent | kWordWrap},
    {kBindHeading, ControlKind::Label, 136, 216, 114, 13, "Server to key bindments", kSansSerif8,
     kNavy, kTransparent},
    {kBindText, ControlKind::Label, 136, 232, 249, 57, kBindHelp, kSansSerif8, kNavy,
     kTransparent | kWordWrap},
    {kBindKeysText, ControlKind::Label, 136, 288, 249, 41, kBindKeysHelp, kSansSerif8, kNavy,
     kTransparent | kWordWrap},
    {kFavouritesImage, ControlKind::Picture, 32, 30, 81, 68, "", kSansSerif8, ui::kWindowText,
     ui::kOpaque, kNoTabStop, nullptr, kHelpFolderPicture},
    {kLinkImage, ControlKind::Picture, 280, 130, 81, 68, "", kSansSerif8, ui::kWindowText,
     ui::kOpaque, kNoTabStop, nullptr, kHelpBrowserPicture},
    {kBindImage, ControlKind::Picture, 32, 234, 81, 68, "", kSansSerif8, ui::kWindowText,
     ui::kOpaque, kNoTabStop, nullptr, kHelpConsolePicture},
    {kHelpCloseButton, ControlKind::Button, 320, 2, 75, 17, "&Close", kSansSerif8, ui::kWindowText,
     ui::kOpaque, 0},
};

}  // namespace

HelpWindow::HelpWindow() : Window(kHelpWindow, kControls, std::size(kControls)) {}

void HelpWindow::OnClick(HelpControl id) {
    if (id == kHelpCloseButton) {
        Hide();
    }
}

}  // namespace tarnel
