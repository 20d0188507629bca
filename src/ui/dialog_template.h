// Builds a dialog template in memory, so that a modal dialog needs no resource script.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace tarnel::ui {

class DialogTemplate {
public:
    // Sizes in dialog units; the font is given in points.
    DialogTemplate(const std::string& caption, DWORD style, short width, short height,
                   const char* fontFace, WORD fontPoints);
    // Atom classes: 0x0080 button, 0x0081 edit, 0x0082 static.
    void AddItem(WORD classAtom, WORD id, DWORD style, short x, short y, short width, short height,
                 const std::string& text);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void AlignToDword();
    void AddText(const std::string& text);
    void AddDword(DWORD value);
    std::vector<WORD> words_;
};

}  // namespace tarnel::ui
