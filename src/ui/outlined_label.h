// Labels whose text colour does not read on the form's background by itself: owner-drawn, with a
// one-pixel dark outline under the text, so that the layout's colour stays and still reads.
#pragma once
#include <windows.h>

#include "ui/layout.h"

namespace tarnel::ui {

// True when the label's colour reads too faintly on the background (both as the system has them).
bool NeedsOutline(const ControlSpec& label, COLORREF text, COLORREF background);

// The text in `text` over its outline, into the item's rectangle, which the caller has filled
// with what lies beneath. Word-wrapped and centred as the layout says.
void DrawOutlinedText(const DRAWITEMSTRUCT& item, const ControlSpec& label, COLORREF text);

}  // namespace tarnel::ui
