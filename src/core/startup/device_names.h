// The names Windows keeps for devices: a file of such a name opens a port or the console, never a
// file on a disk.
#pragma once
#include <string_view>

namespace tarnel {

// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9 and LPT0 to LPT9 (the superscript digits ¹ ² ³
// too, in UTF-8 or Latin-1), in any case, whatever extension follows and with blanks before it.
bool IsDeviceName(std::string_view fileName);

// True when the last part of the path is a device's name.
bool IsDevicePath(std::string_view path);

}  // namespace tarnel
