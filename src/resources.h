// The program's resource ids, control ids and private window messages, in one place. The resource
// script includes this file too, so its C++ part is hidden from the resource compiler.
#pragma once

#define TARNEL_ICON_APPLICATION 1
#define TARNEL_ICON_MAIN_WINDOW 2
#define TARNEL_BITMAP_STATUS 10
#define TARNEL_BITMAP_HELP_FOLDER 11
#define TARNEL_BITMAP_HELP_BROWSER 12
#define TARNEL_BITMAP_HELP_CONSOLE 13
// The same pictures drawn at 1.5x and 2x: the 1x id plus 100 and 200.
#define TARNEL_BITMAP_STATUS_150 110
#define TARNEL_BITMAP_HELP_FOLDER_150 111
#define TARNEL_BITMAP_HELP_BROWSER_150 112
#define TARNEL_BITMAP_HELP_CONSOLE_150 113
#define TARNEL_BITMAP_STATUS_200 210
#define TARNEL_BITMAP_HELP_FOLDER_200 211
#define TARNEL_BITMAP_HELP_BROWSER_200 212
#define TARNEL_BITMAP_HELP_CONSOLE_200 213

#ifndef RC_INVOKED
namespace tarnel {

inline constexpr int kApplicationIcon = TARNEL_ICON_APPLICATION;
inline constexpr int kMainWindowIcon = TARNEL_ICON_MAIN_WINDOW;
inline constexpr int kStatusPicture = TARNEL_BITMAP_STATUS;
inline constexpr int kHelpFolderPicture = TARNEL_BITMAP_HELP_FOLDER;
inline constexpr int kHelpBrowserPicture = TARNEL_BITMAP_HELP_BROWSER;
inline constexpr int kHelpConsolePicture = TARNEL_BITMAP_HELP_CONSOLE;

// Control ids: each window's controls, numbered in its own range so that an id names one control
// of the whole program.
enum MainControl : int {
    kCommandLineLabel = 100,
    kServerNameLabel,
    kServerIpLabel,
    kServerPortLabel,
    kHeadingLabel,
    kServerLine,
    kFooterLine,
    kAddLabel,
    kAddLine,
    kHomePageButton,
    kServerDirLabel,
    kCommandLineField,
    kServerNameField,
    kServerIpField,
    kServerPortField,
    kSaveButton,
    kAboutButton,
    kAddButton,
    kHelpButton,
    kServerDirField,
    kShowButton,
};

enum StatusControl : int {
    kStatusImage = 200,
    kStatusText,
    kStatusVersion,
    kStatusProgress,
};

enum HelpControl : int {
    kLinkSectionFrame = 300,
    kBindSectionFrame,
    kFavouritesSectionFrame,
    kHelpTitle,
    kFavouritesHeading,
    kFavouritesText,
    kLinkHeading,
    kLinkText,
    kBindHeading,
    kBindText,
    kBindKeysText,
    kFavouritesImage,
    kLinkImage,
    kBindImage,
    kHelpCloseButton,
};

// The program's own window messages (WM_APP is 0x8000), above the window toolkit's own.
inline constexpr unsigned kOpenConversationMessage = 0x8000 + 0x380;

}  // namespace tarnel
#endif
