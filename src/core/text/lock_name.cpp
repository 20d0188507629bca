// The names of the locks that running copies of the program share.
#include "core/text/lock_name.h"

#include <algorithm>

#include "core/text/text.h"

namespace tarnel {

namespace {

constexpr std::uint64_t kFnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
constexpr const char* kHexDigits = "0123456789abcdef";

std::string Hex(std::uint64_t value) {
    std::string digits(16, '0');
    for (auto place = digits.rbegin(); place != digits.rend(); ++place) {
        *place = kHexDigits[value & 0xF];
        value >>= 4;
    }
    return digits;
}

}  // namespace

std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = kFnvOffsetBasis;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    }
    return hash;
}

std::string LockName(std::string_view kind, std::string_view guarded) {
    std::string key = UpcaseText(guarded);
    std::replace(key.begin(), key.end(), '/', '\\');
    return "Tarnel " + std::string(kind) + " " + Hex(Fnv1a64(key));
}

}  // namespace tarnel
