// JSON texts for the driver's answers; see json_writer.h.
#include "json_writer.h"

#include <cstdio>

namespace tndriver {

namespace {

void AppendEscaped(std::string& out, unsigned code) {
    switch (code) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
    }
    if (code >= 0x20 && code < 0x7F) {
        out += static_cast<char>(code);
        return;
    }
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", code & 0xFFFF);
    out += buffer;
}

}  // namespace

std::string JsonString(const std::wstring& text) {
    std::string out = "\"";
    // UTF-16 units map one to one onto \u escapes, surrogate pairs included.
    for (wchar_t unit : text) {
        AppendEscaped(out, static_cast<unsigned>(unit));
    }
    return out + "\"";
}

std::string JsonString(const std::string& ascii) {
    std::string out = "\"";
    for (unsigned char byte : ascii) {
        AppendEscaped(out, byte);
    }
    return out + "\"";
}

std::string JsonArray(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ",";
        }
        out += items[i];
    }
    return out + "]";
}

void JsonObject::Key(const char* key) {
    if (!body_.empty()) {
        body_ += ",";
    }
    body_ += JsonString(std::string(key)) + ":";
}

JsonObject& JsonObject::Text(const char* key, const std::wstring& value) {
    Key(key);
    body_ += JsonString(value);
    return *this;
}

JsonObject& JsonObject::Text(const char* key, const std::string& ascii) {
    Key(key);
    body_ += JsonString(ascii);
    return *this;
}

JsonObject& JsonObject::Number(const char* key, long long value) {
    Key(key);
    body_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Bool(const char* key, bool value) {
    Key(key);
    body_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::Raw(const char* key, const std::string& json) {
    Key(key);
    body_ += json;
    return *this;
}

}  // namespace tndriver
