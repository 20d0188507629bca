#include "core/startup/device_names.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnel {
namespace {

// A server directory may hold a file of any of these names; opening it would open the device.
TEST(IsDevicePath, TellsTheNamesWindowsKeepsForDevicesWhateverTheirExtension) {
    const struct {
        std::string path;
        bool device;
    } cases[] = {
        {"C:\\servers\\COM1.tn", true},
        {"C:\\servers\\aux.tn", true},
        {"C:\\servers\\Con", true},
        {"C:\\servers\\nul.tar.gz", true},
        {"C:\\servers\\LPT9 .tn", true},
        {"C:\\servers\\conin$.tn", true},
        {"C:\\servers\\CONOUT$", true},
        {"C:\\servers\\com0.tn", true},
        {"C:\\servers\\com\xC2\xB9.tn", true},  // superscript one, in UTF-8
        {"C:\\servers\\LPT\xC2\xB3.tn", true},
        {"C:/servers/prn.tn", true},
        {"C:COM2.tn", true},
        {"COM3", true},
        {"C:\\servers\\com10.tn", false},
        {"C:\\servers\\com\xC2\xB4.tn", false},
        {"C:\\servers\\console.tn", false},
        {"C:\\servers\\xcon.tn", false},
        {"C:\\servers\\con_.tn", false},
        {"C:\\servers\\Deathmatch.tn", false},
        {"C:\\COM1\\dm.tn", false},  // only the last part of a path names a device
        {"C:\\servers\\", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDevicePath(c.path), c.device) << c.path;
    }
}

}  // namespace
}  // namespace tarnel
