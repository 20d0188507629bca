// The status window's layout and handlers; see status_window.h.
#include "app/windows/status_window.h"

#include <iterator>

#include "ui/dpi.h"

namespace tarnel {

namespace {

using ui::ControlKind;

static_assert(TARNEL_BITMAP_STATUS_150 == kStatusPicture + ui::kPicture150 &&
                  TARNEL_BITMAP_STATUS_200 == kStatusPicture + ui::kPicture200 &&
                  TARNEL_BITMAP_HELP_CONSOLE_150 == kHelpConsolePicture + ui::kPicture150 &&
                  TARNEL_BITMAP_HELP_CONSOLE_200 == kHelpConsolePicture + ui::kPicture200,
              "the resource script numbers the larger pictures as the toolkit looks for them");

constexpr int kPictureWidth = 268;
constexpr int kPictureHeight = 99;

// clang-format off
constexpr ui::FormSpec kStatusWindow = {
    "TForm2", "Tarnel - loading..", 514, 148, 270, 99, true, ui::Border::None, true,
    kApplicationIcon, ui::kBlack, ui::Placement::ScreenCenter};
// clang-format on

// id, kind, left, top, width, height, text, font, colour, style, tab order, hint, picture
constexpr ui::ControlSpec kControls[] = {
    {kStatusImage, ControlKind::Picture, 0, 0, kPictureWidth, kPictureHeight, "", ui::kSansSerif8,
     ui::kWindowText, ui::kOpaque, ui::kNoTabStop, nullptr, kStatusPicture},
    {kStatusText, ControlKind::Label, 0, 3, 265, 13, "", ui::kSansSerif5, ui::kBlack,
     ui::kTransparent | ui::kCentered},
    {kStatusVersion, ControlKind::Label, 8, 8, 33, 13, "ver 2.0", ui::kSansSerif8, ui::kWindowText,
     ui::kTransparent},
    // Centred below the status; a line as long as the status's passes clear of "ver 2.0".
    {kStatusProgress, ControlKind::Label, 0, 17, 265, 13, "", ui::kSansSerif5, ui::kBlack,
     ui::kTransparent | ui::kCentered},
};

}  // namespace

StatusWindow::StatusWindow() : Window(kStatusWindow, kControls, std::size(kControls)) {}

// Without a border the window is then exactly its picture.
void StatusWindow::OnLayout() {
    FitClientToControl(kStatusImage);
}

// "ver 2.0" lies above the picture and takes its clicks without an action.
void StatusWindow::OnClick(StatusControl id) {
    if (id == kStatusImage || id == kStatusText) {
        Close();
    }
}

}  // namespace tarnel
