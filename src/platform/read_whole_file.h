// A file's bytes at once, for the small files the program reads whole and replaces whole.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/text/errors.h"
#include "platform/files.h"

namespace tarnel {

// Nothing when there is no such file; any other refusal throws its IoError.
inline std::optional<std::string> ReadWholeFile(Files& files, const std::string& path) {
    constexpr std::uint32_t kFileNotFound = 2;
    std::string text;
    try {
        files.ReadPieces(path, [&text](std::string_view piece) {
            text += piece;
            return true;
        });
    } catch (const IoError& error) {
        if (error.Code() == kFileNotFound) {
            return std::nullopt;
        }
        throw;
    }
    return text;
}

}  // namespace tarnel
