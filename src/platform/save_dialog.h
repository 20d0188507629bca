// The save-file dialog: the user picks the name and place of a file to write.
#pragma once
#include <optional>
#include <string>

namespace tarnel {

// How the dialog is set up; each use sets it up anew.
struct SaveQuestion {
    std::string title;
    std::string filterDescription;  // the one entry of the file-type list, as shown
    std::string filterPattern;      // the names that entry lists, e.g. "*.tn"
    std::string defaultExtension;   // without the dot; added to a name typed without one
    std::string proposedName;       // a name or a full path; the dialog opens where it lies
};

class SaveDialog {
public:
    virtual ~SaveDialog() = default;
    // Runs the dialog modally: the chosen path, or nothing when the user cancels. An existing file
    // is chosen without a question. A dialog that fails throws, with the system's code.
    virtual std::optional<std::string> ChooseSavePath(const SaveQuestion& question) = 0;
};

}  // namespace tarnel
