// SPDX-License-Identifier: MIT
#include "ScanReference.hpp"

#include <gtest/gtest.h>

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/ScanRules.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Engine/System/Utf8.hpp"
#include "Engine/Tree/FileKindRules.hpp"

#include <algorithm>
#include <dirent.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace ScanReference {

namespace {

// A mutable tree built while walking. A size added at a path lands in every node along it.
// Children are keyed by name in a std::map, so freeze meets them in name order before it sorts
// them.
struct Acc {
    std::string name;
    std::string path;
    std::int64_t size = 0;
    bool isDir = false;
    // The newest modification time added at or below this node; 0 means none, and freeze then
    // leaves mtime empty.
    double mtime = 0;
    std::map<std::string, std::unique_ptr<Acc>> children;
};

// This avoids a double slash under the root: join("/", "Users") gives "/Users", and join("/a",
// "b") gives "/a/b".
std::string join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Names come in readdir order, without "." and "..". A folder that cannot be opened gives an empty
// list, so the walk treats it as empty.
std::vector<std::string> listing(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

bool endsWith(const std::string& text, const std::string& ending) {
    return std::string_view(text).ends_with(ending);
}

class Walk {
public:
    // The home trash is resolved once, so isSkipped can compare it with paths built from the
    // resolved root.
    Walk(const std::string& rootPath, const DiskScanner::ScanOptions& options)
        : rootPath_(rootPath)
        , options_(options)
        , homeTrash_(PathResolve::resolvingSymlinks(UserDirs::homeTrash())) {}

    Result run() {
        Result result;
        root_.name = rootPath_ == "/" ? "Macintosh HD" : PathResolve::lastComponent(rootPath_);
        root_.path = rootPath_;
        root_.isDir = true;
        DIR* probe = ::opendir(rootPath_.c_str());
        // If the root cannot be opened, the result is only the root node and a single percent
        // event of 1.0.
        if (!probe) {
            percent(1.0);
            result.tree = freeze(root_, 0, "");
            result.events = std::move(events_);
            return result;
        }
        ::closedir(probe);
        // max with 1 keeps fraction() from dividing by zero when the root is empty.
        topCount_ = std::max<std::size_t>(1, listing(rootPath_).size());
        percent(0);
        enumerate(rootPath_, {}, true);
        // visit finishes a top-level entry only when the next one starts, so the last one is
        // finished here.
        if (current_ && !current_->empty()) finish(*current_);
        percent(1.0);
        text("Building map…");
        result.tree = freeze(root_, 0, "");
        result.events = std::move(events_);
        return result;
    }

private:
    void percent(double value) { events_.push_back(Event{false, "", value}); }
    void text(const std::string& value) { events_.push_back(Event{true, value, 0}); }
    // Finished top-level names over their count, clamped to [0, 1]. For example, 3 of 8 gives
    // 0.375, and percentText gives "37".
    double fraction() const {
        return std::clamp(static_cast<double>(finished_.size()) / static_cast<double>(topCount_),
                          0.0, 1.0);
    }
    std::string percentText() const { return std::to_string(static_cast<int>(fraction() * 100)); }
    // The set makes each top-level name add one percent event at most, whichever step finishes it.
    void finish(const std::string& name) {
        if (finished_.insert(name).second) percent(fraction());
    }

    // `parts`: the names from the root down to `folder`. The walk never follows a link, so
    // they are the folder's path below the root.
    void enumerate(const std::string& folder, const std::vector<std::string>& parts, bool isTop) {
        for (const std::string& name : listing(folder)) {
            std::vector<std::string> below = parts;
            below.push_back(name);
            if (visit(folder, name, below, isTop)) enumerate(join(folder, name), below, false);
        }
    }

    // The checks run in order: built-in names, then ".Trash-" followed by digits only
    // (".Trash-1000" matches, but ".Trash-" alone or ".Trash-1a" does not), then the home trash,
    // then the names and lowercase suffixes from the options, then the prefixes.
    bool isSkipped(const std::string& name, const std::string& lower, const std::string& path) {
        if (DiskScanner::skipNames().count(name)) return true;
        if (name.size() > 7 && name.starts_with(".Trash-") &&
            name.find_first_not_of("0123456789", 7) == std::string::npos)
            return true;
        if (path == homeTrash_) return true;
        if (options_.extraNames.count(name)) return true;
        for (const std::string& suffix : options_.extraSuffixes)
            if (endsWith(lower, suffix)) return true;
        return QuorInsights::isExcluded(path, options_.extraPrefixes);
    }

    // Steps 5.1 to 5.15 for one entry; true when the walk goes below it.
    bool visit(const std::string& folder, const std::string& name,
               const std::vector<std::string>& parts, bool isTop) {
        // Every entry is counted, links and skipped ones included, so the 1500-entry rhythm of the
        // "Mapping" texts follows the listing.
        ++count_;
        const std::string path = join(folder, name);
        struct stat values {};
        const bool hasValues = ::lstat(path.c_str(), &values) == 0;
        // Links are neither entered nor sized. If lstat fails, the walk goes on with hasValues
        // false, and the entry counts as a file.
        if (hasValues && S_ISLNK(values.st_mode)) return false;
        const std::string lower = Utf8::lowercased(name);
        if (isSkipped(name, lower, path)) {
            if (isTop && !name.empty()) finish(name);
            return false;
        }
        const std::string& top = parts.front();
        // On reaching a new top-level entry, the previous one is finished, and then a percent
        // event and an "NN%  name" text are added.
        if (!current_ || *current_ != top) {
            if (current_ && !current_->empty()) finish(*current_);
            percent(fraction());
            text(percentText() + "%  " + top);
            current_ = top;
        }
        if (count_ % 1500 == 0) text(percentText() + "%  Mapping " + *current_);
        // When scanning "/", the top-level names in skipRootNames are finished without being
        // walked, after their text event is already out.
        if (rootPath_ == "/" && DiskScanner::skipRootNames().count(top)) {
            finish(top);
            return false;
        }
        const bool isFolder = hasValues && S_ISDIR(values.st_mode);
        const bool isPackage = endsWith(lower, ".app") || endsWith(lower, ".photoslibrary") ||
                               endsWith(lower, ".sparsebundle");
        // A package that is not expanded, or is not a folder, is sized by itself. Otherwise
        // folders own 0 bytes and files own their allocated bytes.
        std::int64_t own = 0;
        if (isPackage && !(isFolder && options_.expandPackages))
            own = DiskScanner::allocatedBytes(path, hasValues ? &values : nullptr);
        else if (!isFolder)
            own = DiskScanner::allocatedBytes(path, hasValues ? &values : nullptr);
        std::optional<double> time;
        if (hasValues) time = mtimeOf(values);
        add(parts, own, isFolder || isPackage, time);
        if (isPackage && !options_.expandPackages) {
            if (isFolder) {
                const std::int64_t inside = packageSize(path);
                // Only the excess over own is added, so the total is max(own, inside). For
                // example, own 4096 and inside 10000 adds 5904 more.
                if (inside > own) add(parts, inside - own, true, time);
            }
            return false;
        }
        return isFolder;
    }

    // The size and time go to the root and to every node along parts, creating missing ones. A
    // small last file under a folder that is not important gets no node, but its bytes stay in the
    // ancestors already passed.
    void add(const std::vector<std::string>& parts, std::int64_t size, bool isDir,
             std::optional<double> time) {
        root_.size += size;
        if (time && *time > root_.mtime) root_.mtime = *time;
        Acc* current = &root_;
        std::string path = rootPath_;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const bool last = i + 1 == parts.size();
            path = join(path, parts[i]);
            if (last && !isDir && size < DiskScanner::kSmallFileBytes &&
                !FileKindRules::isImportant(current->name))
                return;
            auto& slot = current->children[parts[i]];
            if (!slot) {
                slot = std::make_unique<Acc>();
                slot->name = parts[i];
                slot->path = path;
                // Intermediate nodes are always folders, and only the last one takes isDir from
                // the caller.
                slot->isDir = !last || isDir;
            }
            Acc* child = slot.get();
            child->size += size;
            if (time && *time > child->mtime) child->mtime = *time;
            if (last) child->isDir = isDir;
            // The path stops at an ".app" folder: it takes the size and time, but nothing below it
            // gets a node.
            if (child->isDir && endsWith(Utf8::lowercased(child->name), ".app") && !last) return;
            current = child;
        }
    }

    // Allocated blocks (st_blocks * 512) of every non-link entry below, recursively. The folders
    // themselves add nothing, and entries that fail lstat are skipped.
    static std::int64_t packageSize(const std::string& folder) {
        std::int64_t total = 0;
        for (const std::string& name : listing(folder)) {
            const std::string path = join(folder, name);
            struct stat values {};
            if (::lstat(path.c_str(), &values) != 0 || S_ISLNK(values.st_mode)) continue;
            if (S_ISDIR(values.st_mode))
                total += packageSize(path);
            else
                total += static_cast<std::int64_t>(values.st_blocks) * 512;
        }
        return total;
    }

    DiskNode freeze(const Acc& acc, int depth, const std::string& parentName) {
        DiskNode node{acc.name,
                      acc.path,
                      acc.size,
                      acc.isDir,
                      FileKindRules::classify(acc.name, acc.isDir),
                      {},
                      std::nullopt};
        if (acc.mtime > 0) node.mtime = acc.mtime;
        // Files, nodes at depth 12 or deeper, and applications that are not expanded get no
        // children.
        if (!acc.isDir || depth >= 12 || (node.kind == FileKind::app && !options_.expandPackages))
            return node;
        std::vector<DiskNode> children;
        for (const auto& [name, child] : acc.children)
            children.push_back(freeze(*child, depth + 1, acc.name));
        // The stable sort keeps equal sizes in name order, as the map gave them.
        std::stable_sort(children.begin(), children.end(),
                         [](const DiskNode& a, const DiskNode& b) { return a.size > b.size; });
        // Small files are dropped unless this folder or its parent is important.
        if (!FileKindRules::isImportant(acc.name) && !FileKindRules::isImportant(parentName))
            std::erase_if(children, [](const DiskNode& child) {
                return !child.isDir && child.size < DiskScanner::kSmallFileBytes;
            });
        std::int64_t rest = 0;
        for (std::size_t i = 80; i < children.size(); ++i)
            rest += children[i].size;
        // For example, 95 children keep 80, and the other 15 become "+ 15 more" at
        // "<path>/__rest__".
        const std::size_t further = children.size() > 80 ? children.size() - 80 : 0;
        if (further) children.resize(80);
        // Folded children of 0 bytes in all give no remainder entry.
        if (further && rest >= 1)
            children.push_back(DiskNode{"+ " + std::to_string(further) + " more",
                                        join(acc.path, "__rest__"),
                                        rest,
                                        false,
                                        FileKind::other,
                                        {},
                                        std::nullopt});
        node.children = std::move(children);
        return node;
    }

    std::string rootPath_;
    // This is a reference, so the options must outlive the Walk.
    const DiskScanner::ScanOptions& options_;
    std::string homeTrash_;
    Acc root_;
    std::vector<Event> events_;
    std::size_t topCount_ = 1;
    std::uint64_t count_ = 0;
    // The top-level name being walked; it is empty until the first entry that is not skipped.
    std::optional<std::string> current_;
    std::set<std::string> finished_;
};

// The remainder entry is told apart by its shape: a file at "/__rest__" whose name starts with "+
// ".
bool isRestEntry(const DiskNode& node) {
    return !node.isDir && node.path.ends_with("/__rest__") && node.name.starts_with("+ ");
}

} // namespace

Result scan(const std::string& root, const DiskScanner::ScanOptions& options) {
    // The root is resolved through links first, so every path in the tree starts with the resolved
    // root.
    return Walk(PathResolve::resolvingSymlinks(root), options).run();
}

DiskScanner::ScanOptions recording(std::vector<Event>& events) {
    DiskScanner::ScanOptions options;
    // The callbacks hold `events` by reference, so the vector must outlive the options.
    options.progress = [&events](const std::string& text) { events.push_back({true, text, 0}); };
    options.percent = [&events](double value) { events.push_back({false, "", value}); };
    return options;
}

std::string describe(const std::vector<Event>& events) {
    std::string out;
    for (const Event& event : events)
        out += event.isText ? "\"" + event.text + "\"\n" : std::to_string(event.value) + "\n";
    return out;
}

DiskNode canonical(DiskNode node) {
    for (DiskNode& child : node.children)
        child = canonical(std::move(child));
    // Only the children before the first remainder entry are sorted; the remainder stays last.
    // Without one, find_if returns end and the whole list is sorted.
    const auto rest = std::find_if(node.children.begin(), node.children.end(), isRestEntry);
    std::sort(node.children.begin(), rest, [](const DiskNode& a, const DiskNode& b) {
        return a.size != b.size ? a.size > b.size : a.path < b.path;
    });
    return node;
}

std::string firstDifference(const DiskNode& a, const DiskNode& b) {
    if (a.name != b.name || a.path != b.path || a.size != b.size || a.isDir != b.isDir ||
        a.kind != b.kind || a.mtime != b.mtime)
        return a.path + " | " + b.path + ": name, size " + std::to_string(a.size) + " vs " +
               std::to_string(b.size) + ", isDir " + std::to_string(a.isDir) + " vs " +
               std::to_string(b.isDir) + ", mtime " + std::to_string(a.mtime.value_or(-1)) +
               " vs " + std::to_string(b.mtime.value_or(-1));
    // Children are compared pairwise and depth first. A difference in the number of children is
    // reported only after the shared children agree.
    for (std::size_t i = 0; i < std::min(a.children.size(), b.children.size()); ++i)
        if (std::string d = firstDifference(a.children[i], b.children[i]); !d.empty()) return d;
    if (a.children.size() != b.children.size())
        return a.path + ": " + std::to_string(a.children.size()) + " vs " +
               std::to_string(b.children.size()) + " children";
    return {};
}

void expectLikeReference(const std::string& root, const DiskScanner::ScanOptions& options) {
    std::vector<Event> events;
    // Only the names, suffixes, prefixes and expandPackages are taken over. The recording
    // callbacks replace the caller's, so the scanner's events land in `events`.
    DiskScanner::ScanOptions recorded = recording(events);
    recorded.extraNames = options.extraNames;
    recorded.extraSuffixes = options.extraSuffixes;
    recorded.extraPrefixes = options.extraPrefixes;
    recorded.expandPackages = options.expandPackages;
    const DiskNode tree = canonical(DiskScanner::scan(root, recorded));
    // The reference returns its own events instead of calling the callbacks, so `events` holds
    // only the scanner's.
    const Result expected = ScanReference::scan(root, recorded);
    const DiskNode reference = canonical(expected.tree);
    // The path of the first difference makes a readable failure; the full equality check follows
    // it.
    EXPECT_EQ(firstDifference(tree, reference), "");
    EXPECT_EQ(tree, reference);
    EXPECT_EQ(describe(events), describe(expected.events));
}

} // namespace ScanReference
