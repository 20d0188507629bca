// The two settings in their INI file: read before start-up, written when the main window closes.
#pragma once
#include "core/startup/settings.h"
#include "platform/profile.h"

namespace tarnel {

// A missing setting reads as the empty text.
Settings ReadSettings(Profile& profile);

// Stops at the first refused write, which escapes as WriteError.
void WriteSettings(Profile& profile, const Settings& settings);

}  // namespace tarnel
