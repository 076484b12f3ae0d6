// SPDX-License-Identifier: MIT
#include "Engine/Apps/DesktopEntry.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Entries are read up to 1 MiB; anything past that is dropped before parsing.
constexpr std::size_t kMaxBytes = 1 << 20;

// Dropping "\r" lets files with CRLF line ends parse like LF ones.
std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string unescaped(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += '\\';
            out += value[i];
        }
    }
    return out;
}

// Calls `f(key, value)` for each key of the "[Desktop Entry]" group in order, keys and
// values trimmed and values still escaped, until it returns false.
template <class F> void forEachKey(std::string_view text, F&& f) {
    // Every group header resets inGroup, so keys of other groups are skipped and a later "[Desktop
    // Entry]" header turns reading back on.
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos) continue;
        // Keys are trimmed, so "Name = x" matches "Name", while a localized "Name[de]" never
        // equals "Name".
        if (!f(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)))) return;
    }
}

} // namespace

// Type must be exactly "Application", and the name must be non-empty.
bool DesktopEntry::isListed() const {
    return type == "Application" && !name.empty() && !hidden && !noDisplay;
}

// Only the first occurrence counts. An absent key gives nothing, while a key that is present but
// empty gives an empty string.
std::optional<std::string> DesktopEntry::value(std::string_view text, std::string_view key) {
    std::optional<std::string> found;
    forEachKey(text, [&](std::string_view name, std::string_view value) {
        if (name != key) return true;
        found = unescaped(value);
        return false;
    });
    return found;
}

DesktopEntry DesktopEntry::parse(std::string_view text) {
    DesktopEntry entry;
    // One slot per key keeps the first occurrence of each key and ignores later duplicates. A flag
    // is true only for the exact text "true".
    bool seen[7] = {};
    auto assign = [&](int slot, std::string& field, std::string_view value) {
        if (seen[slot]) return;
        seen[slot] = true;
        field = unescaped(value);
    };
    auto flag = [&](int slot, bool& field, std::string_view value) {
        if (seen[slot]) return;
        seen[slot] = true;
        field = value == "true";
    };
    forEachKey(text, [&](std::string_view key, std::string_view value) {
        if (key == "Type")
            assign(0, entry.type, value);
        else if (key == "Name")
            assign(1, entry.name, value);
        else if (key == "Hidden")
            flag(2, entry.hidden, value);
        else if (key == "NoDisplay")
            flag(3, entry.noDisplay, value);
        else if (key == "Exec")
            assign(4, entry.exec, value);
        else if (key == "X-Flatpak")
            assign(5, entry.flatpakId, value);
        else if (key == "X-SnapInstanceName")
            assign(6, entry.snapInstance, value);
        return true;
    });
    return entry;
}

std::optional<DesktopEntry> DesktopEntry::read(const std::string& path) {
    struct stat before {};
    // A non-regular path is rejected before it is opened.
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return std::nullopt;
    // Swapped for something else since the stat: O_NONBLOCK keeps a FIFO from blocking.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat values {};
    std::string text;
    // fstat checks the opened file itself, since the path may have been replaced after the first
    // stat.
    if (::fstat(fd, &values) == 0 && S_ISREG(values.st_mode)) {
        char buffer[16384];
        // The read stops at end of file, on an error other than EINTR, or once at least kMaxBytes
        // are held; the last read can overshoot by one buffer, so the text is cut back below.
        while (text.size() < kMaxBytes) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    } else {
        ::close(fd);
        return std::nullopt;
    }
    ::close(fd);
    if (text.size() > kMaxBytes) text.resize(kMaxBytes);
    return parse(text);
}

// Example: "vendor/app.desktop" gives "vendor-app.desktop".
std::string DesktopEntry::fileId(std::string_view relativePath) {
    std::string id(relativePath);
    for (char& c : id)
        if (c == '/') c = '-';
    return id;
}

// Arguments split on spaces, tabs and newlines. Quoted text joins with text beside it (a"b c"
// gives "ab c"), and `""` gives an empty argument. Inside quotes a backslash escapes only ", `, $
// and \. An unclosed quote gives nothing. Field codes such as %U stay as arguments.
std::optional<std::vector<std::string>> DesktopEntry::execArguments(std::string_view exec) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument) arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
        } else if (c == '"') {
            inArgument = true;
            for (++i;; ++i) {
                if (i == exec.size()) return std::nullopt;
                if (exec[i] == '"') break;
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos)
                    ++i;
                current += exec[i];
            }
        } else {
            inArgument = true;
            current += c;
        }
    }
    if (inArgument) arguments.push_back(std::move(current));
    return arguments;
}

std::string DesktopEntry::program(std::string_view exec) {
    const auto arguments = execArguments(exec);
    if (!arguments) return {};
    std::size_t i = 0;
    // A leading env and its NAME=value assignments are skipped: "env FOO=1 /opt/x %U" gives
    // "/opt/x". A failed parse, or an Exec of nothing but assignments, gives an empty string.
    if (i < arguments->size() && ((*arguments)[i] == "env" || (*arguments)[i] == "/usr/bin/env")) {
        ++i;
        while (i < arguments->size() && (*arguments)[i].find('=') != std::string::npos)
            ++i;
    }
    return i < arguments->size() ? (*arguments)[i] : std::string();
}
