// SPDX-License-Identifier: MIT
#include "Platform/TrashInfo.hpp"

#include <cstdio>

namespace TrashInfo {

namespace {

// Every byte not kept here is %-encoded, including all bytes of 128 and above; a blank becomes
// %20.
bool isKept(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("-_.!~*'()/").find(static_cast<char>(c)) != std::string_view::npos;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// YYYY-MM-DDThh:mm:ss; digits only, so no locale can change it.
std::string deletionDate(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char buffer[80]; // room for any int in each field
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

} // namespace

std::string encodePath(std::string_view path) {
    // Uppercase hex: byte 0xE9 gives %E9, with the high nibble from c >> 4 and the low one from c
    // & 15.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Reserves the input size as a floor, since encoding only grows the text.
    out.reserve(path.size());
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (isKept(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> decodePath(std::string_view encoded) {
    std::string out;
    out.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            out += encoded[i];
            continue;
        }
        // A % needs two characters after it, so "ab%4" fails.
        if (i + 2 >= encoded.size()) return std::nullopt;
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // Either case of hex is accepted: %2f and %2F both give "/".
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

// The group header comes first so that originalPath finds Path= inside "[Trash Info]".
std::string text(std::string_view absolutePath, std::time_t when) {
    return "[Trash Info]\nPath=" + encodePath(absolutePath) +
           "\nDeletionDate=" + deletionDate(when) + "\n";
}

std::optional<std::string> originalPath(std::string_view text) {
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Files with CRLF line ends are read too: the carriage return is dropped before matching.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '[') {
            // Any other group header ends the Trash Info group, and a Path= under it is ignored.
            inGroup = line == "[Trash Info]";
        } else if (inGroup && line.substr(0, 5) == "Path=") {
            // The first Path= of the group decides; if it is malformed the result is nothing, and
            // later lines are not tried.
            return decodePath(line.substr(5));
        }
    }
    return std::nullopt;
}

} // namespace TrashInfo
