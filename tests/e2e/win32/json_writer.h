// Builds the driver's JSON answers. Output is plain ASCII: every other character is escaped, so the
// harness can read it whatever code page Wine runs with.
#pragma once
#include <string>
#include <vector>

namespace tndriver {

std::string JsonString(const std::wstring& text);
std::string JsonString(const std::string& ascii);
std::string JsonArray(const std::vector<std::string>& items);

class JsonObject {
public:
    JsonObject& Text(const char* key, const std::wstring& value);
    JsonObject& Text(const char* key, const std::string& ascii);
    JsonObject& Number(const char* key, long long value);
    JsonObject& Bool(const char* key, bool value);
    JsonObject& Raw(const char* key, const std::string& json);
    std::string Str() const { return "{" + body_ + "}"; }

private:
    void Key(const char* key);
    std::string body_;
};

}  // namespace tndriver
