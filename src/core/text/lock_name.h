// The names of the locks that running copies of the program share: fixed in length, however long
// the path a lock guards, since the system limits an object's name like a path.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnel {

// The 64-bit FNV-1a digest of the bytes.
std::uint64_t Fnv1a64(std::string_view bytes);

// "Tarnel <kind> " and 16 hexadecimal digits of the digest of the guarded name, taken without
// regard to the case of the letters A to Z or to "/" against "\", as the file system takes paths.
// Two names with the same digest only make their copies wait for each other.
std::string LockName(std::string_view kind, std::string_view guarded);

}  // namespace tarnel
