// SPDX-License-Identifier: MIT
#include "App/Shell/LoginItem.hpp"

#include "Engine/Apps/DesktopEntry.hpp"
#include "Engine/Store/AtomicFile.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Engine/System/Utf8.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace LoginItem {

namespace {

// An entry is a few hundred bytes; anything far larger is not ours to read.
constexpr std::size_t kMaxEntryBytes = 64 * 1024;

// A missing key is neither true nor false, so isTrue and isFalse both answer false for it.
bool isTrue(const std::optional<std::string>& value) {
    return value && (*value == "true" || *value == "1");
}
bool isFalse(const std::optional<std::string>& value) {
    return value && (*value == "false" || *value == "0");
}

// A program named without a folder is looked up on PATH, as the desktop would.
bool canRun(const std::string& program) {
    if (program.empty()) return false;
    // A path with a slash is checked as it stands. Otherwise each PATH folder is tried, with
    // "/usr/bin:/bin" when PATH is unset, and empty folders are skipped.
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    return false;
}

} // namespace

Place standardPlace() {
    return {UserDirs::configHome() + "/autostart/mervane.desktop", runningExecutable()};
}

std::string runningExecutable(const std::string& exeLink) {
    std::error_code error;
    // Any failure to read the link, or an empty target, gives "".
    std::string target = std::filesystem::read_symlink(exeLink, error).string();
    if (error || target.empty()) return {};
    struct stat info {};
    const auto isProgram = [&](const std::string& path) {
        // The file must be regular and executable; a directory with execute permission does not
        // count.
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    };
    if (isProgram(target)) return target;
    constexpr std::string_view kDeleted = " (deleted)";
    if (!target.ends_with(kDeleted)) return {};
    // For "/opt/x/app (deleted)" the ten-character mark is cut, leaving "/opt/x/app", which must
    // then be a program itself.
    target.resize(target.size() - kDeleted.size());
    return isProgram(target) ? target : std::string();
}

std::string execArgument(const std::string& path) {
    std::string quoted = "\"";
    for (const char c : path) {
        // First layer, the Exec quoting rules: a backslash goes before each double quote,
        // backtick, dollar sign and backslash, and each % is doubled.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    quoted += '"';
    // The string-value escapes come on top of the quoting.
    std::string escaped;
    // Second layer, the string escapes of the format. For /a$b the first layer gives "/a\$b" and
    // this one gives "/a\\$b"; a reader undoes them in reverse order.
    for (const char c : quoted) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        case '\r':
            escaped += "\\r";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

std::optional<std::string> execProgram(const std::string& entry, bool asLoaded) {
    const auto exec = DesktopEntry::value(entry, "Exec");
    if (!exec) return std::nullopt;
    const auto arguments = DesktopEntry::execArguments(*exec);
    // An Exec line whose arguments cannot be parsed, or that has none, yields "", which canRun()
    // rejects.
    const std::string program = arguments && !arguments->empty() ? arguments->front() : "";
    if (asLoaded) return program;
    std::string unpercented;
    for (std::size_t j = 0; j < program.size(); ++j) {
        // Collapses each "%%" to one "%" by skipping the second: "a%%b" gives "a%b", and "%%%%"
        // gives "%%".
        unpercented += program[j];
        if (program[j] == '%' && j + 1 < program.size() && program[j + 1] == '%') ++j;
    }
    return unpercented;
}

std::optional<std::string> entryText(const std::string& executable) {
    if (executable.empty() || executable.front() != '/' || !Utf8::isValid(executable) ||
        executable.find('%') != std::string::npos)
        return std::nullopt;
    // The format allows no other control characters in a value.
    for (const char c : executable)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' && c != '\r')
            return std::nullopt;
    // Newline, tab and carriage return get this far because execArgument() writes them as escapes,
    // keeping the Exec value on one line.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Mervane\n"
           "Comment=See where the space on your disk goes\n"
           "Exec=" +
           execArgument(executable) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Status status(const Place& place) {
    AtomicFile::ReadFailure failure{};
    const auto entry = AtomicFile::read(place.entryPath, kMaxEntryBytes, &failure);
    // Only a missing file means no registration; an entry that is too large or unreadable is
    // reported as notFound.
    if (!entry)
        return failure == AtomicFile::ReadFailure::missing ? Status::notRegistered
                                                           : Status::notFound;
    // Hidden=true is checked before the switch-off key, so an entry with both counts as not
    // registered.
    if (isTrue(DesktopEntry::value(*entry, "Hidden"))) return Status::notRegistered;
    if (isFalse(DesktopEntry::value(*entry, "X-GNOME-Autostart-enabled")))
        return Status::requiresApproval;
    // Desktops built on GLib drop an entry whose program, as written, is not there.
    const auto program = execProgram(*entry);
    const auto loaded = execProgram(*entry, true);
    // Both readings must name a runnable program: the unescaped one is what gets started, and the
    // as-loaded one is what GLib checks.
    return program && canRun(*program) && loaded && canRun(*loaded) ? Status::enabled
                                                                    : Status::notFound;
}

bool setEnabled(bool on, const Place& place) {
    const Status now = status(place);
    if (on) {
        // An enabled entry is left as it is, whatever its other lines say.
        if (now == Status::enabled) return true;
        const auto text = entryText(place.executable);
        // A path entryText() refuses ends the call here, before any file is touched, so an old
        // entry stays.
        if (!text) return false;
        const std::string folder = std::filesystem::path(place.entryPath).parent_path().string();
        return AtomicFile::makeFolders(folder) && AtomicFile::write(place.entryPath, *text);
    }
    // An entry with Hidden=true also counts as not registered and is left in place.
    if (now == Status::notRegistered) return true;
    // A file already gone between status() and unlink counts as success.
    return ::unlink(place.entryPath.c_str()) == 0 || errno == ENOENT;
}

} // namespace LoginItem
