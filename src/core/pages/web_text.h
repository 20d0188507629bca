// Making outside texts safe where they go into an HTML page or a web address: a server's name
// must not become markup, and its IP must not add parameters to an address.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarnel {

// "&", "<", ">" and '"' as character references; every other byte as it is.
std::string HtmlEscaped(std::string_view text);

// Every byte but the ASCII letters, digits and "-._~" as "%" and two capital hex digits.
std::string PercentEncoded(std::string_view text);

// The text with each "%" and two hex digits (either case) as the byte they name; nothing when a
// "%" is not followed by two hex digits.
std::optional<std::string> PercentDecodedBytes(std::string_view text);

// A path as it stands in a page's link: every byte above 127 written as "%" and two capital hex
// digits (UTF-8, as browsers read a file address), then HTML-escaped; ASCII stays as it is.
std::string FileAddressText(std::string_view path);

}  // namespace tarnel
