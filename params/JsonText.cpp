/*
 * Builds JSON text by hand: one function escapes a string, the other puts each object of an array
 * on its own line.
 */
#include "params/JsonText.h"

#include <cstdio>

namespace kivrel::params {

std::string JsonString(std::string_view text) {
    std::string json = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            json += escaped;
        } else {
            json += c;
        }
    }
    return json + "\"";
}

std::string JsonObjectLines(const std::vector<std::string>& members) {
    if (members.empty()) return "[]\n";
    std::string json = "[";
    // Members come without braces and are wrapped in them here.
    for (size_t i = 0; i < members.size(); ++i) json += (i == 0 ? "\n  {" : ",\n  {") + members[i] + "}";
    return json + "\n]\n";
}

}  // namespace kivrel::params
