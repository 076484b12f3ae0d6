// SPDX-License-Identifier: MIT
#include "Engine/Analyses/ZipEngine.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/Shell.hpp"

#include <cstdlib>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace ZipEngine {

namespace {

constexpr double kZipTimeoutSeconds = 180;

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

// Whether every folder among `paths` and below them can be listed. zip skips a folder it
// cannot list and still succeeds, and what it skipped would then go to the Trash
// unarchived. Links are not followed (zip stores them as links). Walked with a list of
// its own, so any depth is fine; a folder too deep to open by path counts as unlistable.
bool everyFolderListable(const std::vector<std::string>& paths) {
    std::vector<std::string> pending;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) pending.push_back(path);
    }
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        auto reader = DirReader::open(folder);
        if (!reader) return false;
        while (const auto entry = reader->next()) {
            const std::string name(entry->name);
            bool isFolder = entry->type == DirReader::Type::Directory;
            if (entry->type == DirReader::Type::Unknown) {
                const auto info = reader->statEntry(name.c_str());
                isFolder = info && S_ISDIR(info->st_mode);
            }
            if (isFolder) pending.push_back(folder + "/" + name);
        }
    }
    return true;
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

bool archive(const std::vector<std::string>& paths, const std::string& to) {
    // Absolute because the tool runs in another folder.
    const std::string destination = PathResolve::absolute(to);
    struct stat existing {};
    if (::lstat(destination.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) return false;

    std::vector<std::string> kept;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) kept.push_back(path);
    }
    if (kept.empty() || landsInSource(destination, kept)) return false;

    const std::string base = commonParent(kept);
    // Links are stored as links (-y): followed, one to /etc would archive all of it. "--"
    // ends zip's options, and every name starts with "./" (which zip leaves out of the
    // entry), so "-m" is archived rather than obeyed and "-" is the file of that name
    // rather than standard input.
    std::vector<std::string> arguments{"-r", "-q", "-y", "", "--"};
    const std::size_t optionCount = arguments.size();
    std::vector<std::string> archived;
    for (const std::string& path : kept) {
        // The item itself is not resolved: a link among the sources is archived (and then
        // trashed) as the link it is.
        const std::string name = PathResolve::lastComponent(path);
        const auto parts =
            DiskScanner::relativeParts(base, PathResolve::deletingLastComponent(path));
        if (!parts || name == "/" || name == "." || name == "..") continue;
        std::string relative = ".";
        for (const std::string& part : *parts)
            relative += "/" + part;
        arguments.push_back(relative + "/" + name);
        archived.push_back(path);
    }
    if (arguments.size() == optionCount || !everyFolderListable(archived)) return false;

    // Written aside and renamed over the destination only once complete, so a failure
    // leaves whatever stood there before.
    WorkFolder work(destination);
    if (!work.isReady()) return false;
    arguments[3] = work.archivePath();
    try {
        const Shell::Result result =
            Shell::execute("/usr/bin/zip", arguments, kZipTimeoutSeconds, base);
        if (result.exitStatus != 0) return false;
    } catch (const Shell::Error&) {
        return false;
    }
    if (!isRegularFile(work.archivePath())) return false;
    return ::rename(work.archivePath().c_str(), destination.c_str()) == 0;
}

} // namespace ZipEngine
