// SPDX-License-Identifier: MIT
#include "Engine/System/CriticalPaths.hpp"

#include <array>
#include <string_view>

namespace CriticalPaths {

namespace {

// Collapses every run of slashes to one, then drops a trailing slash unless the text is "/" alone,
// so "/usr//lib/" and "/usr/lib" compare equal.
std::string normalised(std::string text) {
    for (std::size_t at = text.find("//"); at != std::string::npos; at = text.find("//"))
        text.replace(at, 2, "/");
    if (text.size() >= 2 && text.back() == '/') text.pop_back();
    return text;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Equal, or below it.
bool isWithin(const std::string& path, const std::string& folder) {
    // The '/' test keeps "/usrx" from counting as within "/usr".
    return path == folder ||
           (startsWith(path, folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// These folders below home/Library hold caches, logs and build output. They stay removable even
// where a protected entry below would match.
constexpr std::array<std::string_view, 11> kCacheLike{"/Caches",
                                                      "/Logs",
                                                      "/Saved Application State",
                                                      "/Developer/Xcode/DerivedData",
                                                      "/Developer/Xcode/iOS DeviceSupport",
                                                      "/Developer/CoreSimulator/Caches",
                                                      "/Caches/Homebrew",
                                                      "/Caches/pip",
                                                      "/Caches/Yarn",
                                                      "/Caches/CocoaPods",
                                                      "/pnpm"};
// These entries are matched with startsWith on library plus the entry, not with isWithin.
constexpr std::array<std::string_view, 3> kProtectedBelowLibrary{
    "/Developer/Xcode/Archives", "/Application Support", "/Preferences"};
// This platform's settings and application data below the home, matched as folders.
constexpr std::array<std::string_view, 2> kProtectedBelowHome{"/.config", "/.local/share"};

bool isProtectedBelowHome(const std::string& path, const std::string& home) {
    for (std::string_view entry : kProtectedBelowHome)
        if (isWithin(path, home + std::string(entry))) return true;
    return false;
}

// home/Library itself is protected. Below it, the cache-like exceptions are checked first, so
// home/Library/Caches is not protected but home/Library/Preferences/x is.
bool isProtectedInLibrary(const std::string& path, const std::string& home) {
    const std::string library = home + "/Library";
    if (path == library) return true;
    if (!startsWith(path, library + "/")) return false;
    for (std::string_view entry : kCacheLike)
        if (isWithin(path, library + std::string(entry))) return false;
    for (std::string_view entry : kProtectedBelowLibrary)
        if (startsWith(path, library + std::string(entry))) return true;
    return false;
}

} // namespace

const std::vector<std::string>& exact() {
    static const std::vector<std::string> entries{
        "/", "/Applications", "/Library", "/System", "/Users", "/usr", "/bin", "/sbin", "/private",
        // this platform's top-level system folders
        "/etc", "/boot", "/var", "/lib", "/lib32", "/lib64", "/libx32", "/opt", "/srv", "/root",
        "/home", "/proc", "/sys", "/dev", "/run", "/snap"};
    return entries;
}

const std::vector<std::string>& prefixes() {
    // /opt and /srv are not here: like /Applications, what lies in them (installed
    // applications, served site data) is the user's to remove.
    static const std::vector<std::string> entries{
        "/System", "/usr", "/bin", "/sbin", "/private", "/Library",
        // this platform's system trees
        "/etc", "/boot", "/var", "/lib", "/lib32", "/lib64", "/libx32", "/root", "/proc", "/sys",
        "/dev", "/run", "/snap"};
    return entries;
}

bool isCritical(const std::string& path, const std::string& home) {
    // Both paths are normalised so that trailing or doubled slashes do not change the answer.
    const std::string p = normalised(path);
    const std::string h = normalised(home);
    for (const std::string& entry : exact())
        if (p == entry) return true;
    // The home folder itself is protected; folders below it are protected only when a later check
    // matches them.
    if (p == h) return true;
    for (const std::string& entry : prefixes()) {
        if (!isWithin(p, entry)) continue;
        // Anything in /usr/local is the user's to remove even though /usr is a prefix. This
        // returns false at once, without reaching the Library and home checks.
        if (isWithin(p, "/usr/local")) return false;
        // For the superuser /root is the home folder, judged by the rules below.
        if (entry == "/root" && !h.empty() && isWithin(p, h)) break;
        return true;
    }
    // "/home" and "/Users" appear only in exact(), so a path below them reaches these checks.
    return isProtectedInLibrary(p, h) || isProtectedBelowHome(p, h);
}

std::string reason(const std::string& path, const std::string& home) {
    const std::string p = normalised(path);
    const std::string h = normalised(home);
    // The checks run from most to least specific. A path that matches none, including one
    // isCritical would not flag, gets "Protected location".
    if (p == "/") return "Startup disk root";
    if (startsWith(p, "/System")) return "macOS system files";
    if (p == h) return "Your home folder";
    if (p == h + "/Library") return "User Library";
    return "Protected location";
}

} // namespace CriticalPaths
