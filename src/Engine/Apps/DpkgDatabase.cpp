// SPDX-License-Identifier: MIT
#include "Engine/Apps/DpkgDatabase.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace DpkgDatabase {

namespace {

// A list file's name is the package name followed by this suffix; listFiles keeps only names
// longer than it, so a file called just ".list" names no package.
constexpr std::string_view kListSuffix = ".list";
// A large desktop's status file holds a few MiB and its largest list a few; far past
// that, the rest is not read.
constexpr std::int64_t kMaxStatusBytes = std::int64_t{64} << 20;
constexpr std::int64_t kMaxListBytes = std::int64_t{32} << 20;
// List files past this count are not looked at, so owners can miss a path whose package's list
// comes later in the directory's order.
constexpr std::size_t kMaxListFiles = 65536;
constexpr std::size_t kMaxLineBytes = 16384; // a longer line is no path or field we read

// Calls `visit(line)` for each line of the regular file at `path` within its first
// `maxBytes`. Opened without blocking, so a FIFO or device put in
// the file's place is never waited on; a line cut by the limit is not passed on.
template <typename Visit>
void forEachLine(const std::string& path, std::int64_t maxBytes, Visit visit) {
    // With O_NONBLOCK, open returns at once even on a FIFO that has no writer; the fstat check
    // below then turns away anything that is not a regular file before any read is tried.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat values {};
    if (::fstat(fd, &values) != 0 || !S_ISREG(values.st_mode)) {
        ::close(fd);
        return;
    }
    std::string pending;
    // Set once the current line grows past kMaxLineBytes: the rest of that line is dropped up to
    // the next line break, and the line is never visited.
    bool overlong = false;
    std::int64_t total = 0;
    char buffer[65536];
    while (total < maxBytes) {
        // Each read asks for no more than the limit leaves, so total never passes maxBytes. With a
        // 64 MiB limit and a 64 KiB buffer, that is at most 1024 full reads.
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(sizeof buffer, maxBytes - total));
        const ssize_t got = ::read(fd, buffer, want);
        // A read cut short by a signal is tried again; end of file or any other error ends the
        // loop.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        total += got;
        std::string_view chunk(buffer, static_cast<std::size_t>(got));
        while (!chunk.empty()) {
            const std::size_t end = chunk.find('\n');
            const std::string_view piece = chunk.substr(0, end);
            if (!overlong) pending.append(piece);
            if (pending.size() > kMaxLineBytes) {
                overlong = true;
                pending.clear();
            }
            // A piece without a line break stays in pending, and the next chunk continues it; the
            // line is visited only when its break arrives.
            if (end == std::string_view::npos) break;
            chunk.remove_prefix(end + 1);
            if (!overlong) visit(std::string_view(pending));
            pending.clear();
            overlong = false;
        }
    }
    // The last line without a line break, unless the limit cut it.
    if (total < maxBytes && !overlong && !pending.empty()) visit(std::string_view(pending));
    ::close(fd);
}

std::vector<std::string> listFiles(const std::string& infoDir) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(infoDir.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        // Stops collecting at kMaxListFiles names.
        if (names.size() >= kMaxListFiles) break;
        const std::string_view name = entry->d_name;
        if (name.size() > kListSuffix.size() && name.ends_with(kListSuffix))
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// Example: "Status: install ok installed\r" with field "Status" gives "install ok installed". The
// ':' must follow the field name directly, so "Package-Type:" does not match "Package". An empty
// value reads the same as an absent field.
std::string_view fieldValue(std::string_view line, std::string_view field) {
    if (line.size() <= field.size() || !line.starts_with(field) || line[field.size()] != ':')
        return {};
    std::string_view value = line.substr(field.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
        value.remove_suffix(1);
    return value;
}

// The four status-file fields that are read, kept as raw text until bytesOf interprets them.
struct Paragraph {
    std::string package;
    std::string architecture;
    std::string status;
    std::string size;
};

// Calls `visit` with each paragraph of the status file.
template <typename Visit> void readStatus(const std::string& dpkgDir, Visit visit) {
    Paragraph current;
    // Hands the paragraph on only when it had a Package field, then resets all four fields for the
    // next one.
    auto flush = [&] {
        if (!current.package.empty()) visit(current);
        current = {};
    };
    forEachLine(dpkgDir + "/status", kMaxStatusBytes, [&](std::string_view line) {
        // A blank line, or a lone CR, ends a paragraph.
        if (line.empty() || line == "\r") {
            flush();
            return;
        }
        if (const auto v = fieldValue(line, "Package"); !v.empty())
            current.package = v;
        else if (const auto a = fieldValue(line, "Architecture"); !a.empty())
            current.architecture = a;
        else if (const auto s = fieldValue(line, "Status"); !s.empty())
            current.status = s;
        else if (const auto k = fieldValue(line, "Installed-Size"); !k.empty())
            current.size = k;
    });
    // The last paragraph may end without a blank line, so it is flushed here.
    flush();
}

std::optional<std::int64_t> bytesOf(const Paragraph& p) {
    // Only a status whose last word is "installed" counts: "install ok installed" does, and
    // "deinstall ok config-files" does not.
    if (!p.status.ends_with(" installed")) return std::nullopt;
    std::int64_t kib = 0;
    const char* end = p.size.data() + p.size.size();
    const auto [ptr, ec] = std::from_chars(p.size.data(), end, kib);
    // The whole field must be digits, and small enough that the multiplication below cannot
    // overflow. "1536" gives 1572864 bytes; "12 KB" or an empty field gives nothing.
    if (ec != std::errc() || ptr != end || kib < 0 || kib > INT64_MAX / 1024) return std::nullopt;
    return kib * 1024;
}

} // namespace

std::map<std::string, std::string> owners(const std::string& dpkgDir,
                                          const std::set<std::string>& paths) {
    std::map<std::string, std::string> found;
    if (paths.empty()) return found;
    const std::string infoDir = dpkgDir + "/info";
    // Views into `paths`, which outlives this set, so each line of a list is looked up without
    // being copied.
    const std::set<std::string_view> wanted(paths.begin(), paths.end());
    for (const std::string& name : listFiles(infoDir)) {
        // "libfoo:amd64.list" gives "libfoo:amd64".
        const std::string package = name.substr(0, name.size() - kListSuffix.size());
        forEachLine(infoDir + "/" + name, kMaxListBytes, [&](std::string_view line) {
            // emplace keeps the first package found when two lists name the same path.
            if (const auto it = wanted.find(line); it != wanted.end())
                found.emplace(std::string(*it), package);
        });
        // Stops as soon as every wanted path has an owner; otherwise every list file is read.
        if (found.size() == paths.size()) break;
    }
    return found;
}

std::map<std::string, std::int64_t> installedBytes(const std::string& dpkgDir,
                                                   const std::set<std::string>& packages) {
    std::map<std::string, std::int64_t> sizes;
    if (packages.empty()) return sizes;
    readStatus(dpkgDir, [&](const Paragraph& p) {
        const auto bytes = bytesOf(p);
        if (!bytes) return;
        // A list file is named "pkg" or, for a multi-arch package, "pkg:arch".
        for (const std::string& key : {p.package, p.package + ":" + p.architecture})
            if (packages.count(key)) sizes.emplace(key, *bytes);
    });
    return sizes;
}

std::optional<std::int64_t> installedBytes(const std::string& dpkgDir, const std::string& package) {
    const auto sizes = installedBytes(dpkgDir, std::set<std::string>{package});
    const auto it = sizes.find(package);
    return it == sizes.end() ? std::nullopt : std::optional(it->second);
}

} // namespace DpkgDatabase
