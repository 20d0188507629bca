// The system's own text for an error code, as Windows words it in the user's language.
#pragma once
#include <cstdint>
#include <string>

namespace tarnel {

// The message without its trailing line break; "System error N" where the system has none.
std::string SystemMessage(std::uint32_t code);

}  // namespace tarnel
