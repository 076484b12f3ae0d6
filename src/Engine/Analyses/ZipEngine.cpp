// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ZipEngine.hpp"

#include "Engine/Analyses/ZipListing.hpp"
#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/Shell.hpp"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace ZipEngine {

namespace {

constexpr double kZipTimeoutSeconds = 180;
// The most entries an archive may hold: the sources' walk and the archive's listing are
// both kept in memory to be compared.
constexpr std::size_t kMaxEntries = 1'000'000;

// The absolute path with "." and ".." taken out by text alone, links left alone.
std::string standardized(const std::string& path) {
    std::vector<std::string> parts;
    const std::string full = PathResolve::absolute(path);
    std::size_t start = 0;
    while (start < full.size()) {
        const std::size_t slash = full.find('/', start);
        const std::size_t end = slash == std::string::npos ? full.size() : slash;
        const std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const std::string& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

bool isAtOrInside(const std::string& path, const std::string& folder) {
    if (path == folder) return true;
    const std::string base = folder == "/" ? "/" : folder + "/";
    return path.compare(0, base.size(), base) == 0;
}

// Whether the archive at `to` would land on or inside one of `sources`, spelled directly
// or through symbolic links.
bool landsInSource(const std::string& to, const std::vector<std::string>& sources) {
    const std::string plain = standardized(to);
    const std::string resolved = PathResolve::resolvingSymlinks(to);
    for (const std::string& source : sources) {
        if (isAtOrInside(plain, standardized(source)) ||
            isAtOrInside(resolved, PathResolve::resolvingSymlinks(source)))
            return true;
    }
    return false;
}

// A private folder beside the destination for the archive being written. Its removal
// takes only what the tool left in it; nothing of the user's is ever inside.
class WorkFolder {
public:
    explicit WorkFolder(const std::string& destination) {
        // A short fixed name: the destination's own may already fill the name limit.
        std::string pattern =
            PathResolve::deletingLastComponent(destination) + "/.mervane-zip-XXXXXX";
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~WorkFolder() {
        if (path_.empty()) return;
        if (auto folder = DirReader::open(path_)) {
            while (const auto entry = folder->next())
                ::unlinkat(folder->fd(), std::string(entry->name).c_str(), 0);
        }
        ::rmdir(path_.c_str());
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    bool isReady() const { return !path_.empty(); }
    std::string archivePath() const { return path_ + "/archive.zip"; }

private:
    std::string path_;
};

// What the archive of `sources` (each with its name in the archive) must hold: every
// source, and below each folder every entry, folders ending in "/". Links are not
// followed (zip stores them as links). Walked with a list of its own, so any depth is
// fine; a folder too deep to open by path counts as unreadable.
struct Walk {
    std::vector<std::string> names;
    std::optional<std::string> unreadable; // the first folder that could not be listed
    bool tooMany = false;
};
Walk expectedEntries(const std::vector<std::pair<std::string, std::string>>& sources) {
    Walk walk;
    std::vector<std::pair<std::string, std::string>> pending; // (path, name in the archive)
    for (const auto& [path, name] : sources) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            pending.emplace_back(path, name);
        else
            walk.names.push_back(name);
    }
    while (!pending.empty()) {
        const auto [folder, name] = std::move(pending.back());
        pending.pop_back();
        walk.names.push_back(name + "/");
        auto reader = DirReader::open(folder);
        if (!reader) {
            walk.unreadable = name + "/";
            return walk;
        }
        while (const auto entry = reader->next()) {
            const std::string child(entry->name);
            bool isFolder = entry->type == DirReader::Type::Directory;
            if (entry->type == DirReader::Type::Unknown) {
                const auto info = reader->statEntry(child.c_str());
                isFolder = info && S_ISDIR(info->st_mode);
            }
            if (isFolder)
                pending.emplace_back(folder + "/" + child, name + "/" + child);
            else
                walk.names.push_back(name + "/" + child);
            if (walk.names.size() + pending.size() > kMaxEntries) {
                walk.tooMany = true;
                return walk;
            }
        }
    }
    return walk;
}

// Nothing when the two sorted lists agree exactly; else the first entry of `expected`
// the archive lacks, or an empty text when it lacks none but holds more.
std::optional<std::string> firstDifference(const std::vector<std::string>& expected,
                                           const std::vector<std::string>& listed) {
    if (expected == listed) return std::nullopt;
    std::vector<std::string> missing;
    std::set_difference(expected.begin(), expected.end(), listed.begin(), listed.end(),
                        std::back_inserter(missing));
    return missing.empty() ? std::string() : missing.front();
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

std::string suggestedName() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    if (std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M", &local) == 0) stamp[0] = 0;
    return std::string("Mervane-") + stamp + ".zip";
}

std::string commonParent(const std::vector<std::string>& paths) {
    if (paths.empty()) return "/";
    std::string common = PathResolve::deletingLastComponent(paths.front());
    for (std::size_t i = 1; i < paths.size(); ++i) {
        const std::string parent = PathResolve::deletingLastComponent(paths[i]);
        while (parent != common && !isAtOrInside(parent, common)) {
            const std::string up = PathResolve::deletingLastComponent(common);
            if (up == common || up.empty()) return "/";
            common = up;
        }
    }
    return common.empty() ? "/" : common;
}

Result archive(const std::vector<std::string>& paths, const std::string& to) {
    const Result failed{Outcome::failed, {}};
    // Absolute because the tool runs in another folder.
    const std::string destination = PathResolve::absolute(to);
    struct stat existing {};
    if (::lstat(destination.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return failed;

    std::vector<std::string> kept;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) kept.push_back(path);
    }
    if (kept.empty() || landsInSource(destination, kept)) return failed;

    const std::string base = commonParent(kept);
    // Links are stored as links (-y): followed, one to /etc would archive all of it. "--"
    // ends zip's options, and every name starts with "./" (which zip leaves out of the
    // entry), so "-m" is archived rather than obeyed and "-" is the file of that name
    // rather than standard input.
    std::vector<std::string> arguments{"-r", "-q", "-y", "", "--"};
    std::vector<std::pair<std::string, std::string>> sources; // (path, name in the archive)
    for (const std::string& path : kept) {
        // The item itself is not resolved: a link among the sources is archived (and then
        // trashed) as the link it is.
        const std::string name = PathResolve::lastComponent(path);
        const auto parts =
            DiskScanner::relativeParts(base, PathResolve::deletingLastComponent(path));
        // Outside the base once links are resolved (its folder is a link elsewhere): zip
        // could not reach it, and it must not go to the Trash unarchived.
        if (!parts || name == "/" || name == "." || name == "..") return {Outcome::leftOut, path};
        std::string relative;
        for (const std::string& part : *parts)
            relative += part + "/";
        arguments.push_back("./" + relative + name);
        sources.emplace_back(path, relative + name);
    }

    // Taken before zip runs: the archive must hold all of it.
    Walk walk = expectedEntries(sources);
    if (walk.unreadable) return {Outcome::unreadable, *walk.unreadable};
    if (walk.tooMany) return failed;
    std::sort(walk.names.begin(), walk.names.end());

    // Written aside and renamed over the destination only once complete, so a failure
    // removes only what this run wrote and leaves whatever stood there before.
    WorkFolder work(destination);
    if (!work.isReady()) return failed;
    arguments[3] = work.archivePath();
    try {
        const Shell::Result result =
            Shell::execute("/usr/bin/zip", arguments, kZipTimeoutSeconds, base);
        if (result.exitStatus != 0) return failed;
    } catch (const Shell::Error&) {
        return failed;
    }
    if (!isRegularFile(work.archivePath())) return failed;
    // zip leaves out, with a warning and a successful exit, what it can list but not
    // reach (a folder it may read but not enter) and what it will not read (a pipe).
    auto listed = ZipListing::names(work.archivePath(), kMaxEntries);
    if (!listed) return failed;
    std::sort(listed->begin(), listed->end());
    if (const auto missing = firstDifference(walk.names, *listed))
        return {Outcome::incomplete, *missing};
    if (::rename(work.archivePath().c_str(), destination.c_str()) != 0) return failed;
    return {Outcome::archived, {}};
}

} // namespace ZipEngine
