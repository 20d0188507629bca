// What of the shell registration goes when the program is removed: the values that still hold what
// the program wrote, and the keys that are left empty once they are gone.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/shell/file_type_registration.h"

namespace tarnel {

// Whether a value found in the registry (nothing: missing, or of another type) still holds what the
// program writes there. Texts are compared without regard to the letter case of "a" to "z", as
// Windows compares paths and the names of classes and types; bytes must be the same.
bool StillAsWritten(const std::optional<RegistryData>& found, const RegistryData& written);

// The keys to delete once the part's values are gone, each only if it is empty by then: every key
// the part writes and every key above one, as creating a key creates its missing parents, deepest
// first. Keys that hold anything else, the shell's MIME database on Windows, stay.
std::vector<std::string> KeysToRemove(const RegistrationPart& part);

}  // namespace tarnel
