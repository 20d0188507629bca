// Dotted IPv4 addresses as texts and as numbers in host order.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// Exactly four decimal numbers 0 to 255 between dots, leading zeros read past (127.000.000.010 is
// 127.0.0.10): the one reading of a server file's IP for every road that uses it.
std::optional<std::uint32_t> ParseIpv4(std::string_view text);

std::string Ipv4Text(std::uint32_t address);

}  // namespace tarnel
