// In-memory dialog templates; see dialog_template.h.
#include "ui/dialog_template.h"

#include "platform/win32/code_page.h"

namespace tarnel::ui {

DialogTemplate::DialogTemplate(const std::string& caption, DWORD style, short width, short height,
                               const char* fontFace, WORD fontPoints) {
    AddDword(style | DS_SETFONT);
    AddDword(0);          // extended style
    words_.push_back(0);  // item count, raised by AddItem
    words_.push_back(0);  // x
    words_.push_back(0);  // y
    words_.push_back(WORD(width));
    words_.push_back(WORD(height));
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the standard dialog class
    AddText(caption);
    words_.push_back(fontPoints);
    AddText(fontFace);
}

void DialogTemplate::AddItem(WORD classAtom, WORD id, DWORD style, short x, short y, short width,
                             short height, const std::string& text) {
    AlignToDword();
    AddDword(style | WS_CHILD | WS_VISIBLE);
    AddDword(0);
    words_.push_back(WORD(x));
    words_.push_back(WORD(y));
    words_.push_back(WORD(width));
    words_.push_back(WORD(height));
    words_.push_back(id);
    words_.push_back(0xFFFF);
    words_.push_back(classAtom);
    AddText(text);
    words_.push_back(0);  // no creation data
    words_[4] = WORD(words_[4] + 1);
}

void DialogTemplate::AlignToDword() {
    if (words_.size() % 2 != 0) {
        words_.push_back(0);
    }
}

void DialogTemplate::AddText(const std::string& text) {
    const std::wstring wide = Wide(text);
    words_.insert(words_.end(), wide.begin(), wide.end());
    words_.push_back(0);
}

void DialogTemplate::AddDword(DWORD value) {
    words_.push_back(LOWORD(value));
    words_.push_back(HIWORD(value));
}

}  // namespace tarnel::ui
