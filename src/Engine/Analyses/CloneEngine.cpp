// SPDX-License-Identifier: MIT
#include "Engine/Analyses/CloneEngine.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace CloneEngine {

namespace {

// Depth-first in child order, recording only non-folders, so an empty folder adds nothing; once
// `out` holds `limit` nodes every later call returns at once. Example: limit 2 and a root with
// files a, b, c gives a and b.
void gather(const DiskNode& node, std::size_t limit, std::vector<const DiskNode*>& out) {
    if (out.size() >= limit) return;
    if (!node.isDir) {
        out.push_back(&node);
        return;
    }
    for (const DiskNode& child : node.children)
        gather(child, limit, out);
}

// Keys in order of first appearance, each with its records in record order, so the result
// does not depend on a map's iteration order.
template <typename Key> class OrderedGroups {
public:
    // `index_` maps a key to its position in `lists_`; emplace only inserts for a new key, and
    // only then is a list appended. Records are kept as pointers, so the record vector must
    // outlive the groups built from them.
    void add(const Key& key, const ShareRecord& record) {
        auto [it, isNew] = index_.emplace(key, lists_.size());
        if (isNew) lists_.emplace_back(key, std::vector<const ShareRecord*>{});
        lists_[it->second].second.push_back(&record);
    }
    const auto& lists() const { return lists_; }

private:
    std::map<Key, std::size_t> index_;
    std::vector<std::pair<Key, std::vector<const ShareRecord*>>> lists_;
};

// `logical` sums what the tree counts for each member, while `unique` is the largest single
// allocation, since members share their blocks. Example: three links of a 100 MiB file give
// logical 300 MiB, unique 100 MiB and a saving of 200 MiB.
ShareGroup makeGroup(std::string id, std::string kind,
                     const std::vector<const ShareRecord*>& members) {
    ShareGroup group{std::move(id), std::move(kind), {}, 0, 0};
    for (const ShareRecord* record : members) {
        group.files.push_back(*record);
        group.logical += record->logical;
        group.unique = std::max(group.unique, record->allocated);
    }
    return group;
}

// Inode numbers repeat across file systems; only then does an id carry the device too.
void disambiguateInodeIds(std::vector<ShareGroup>& groups) {
    // Counts hard-link groups per inode number; only a number used by more than one group gets the
    // device in its id. Example: inode 42 on devices 1 and 2 gives "inode-1-42" and "inode-2-42",
    // while a lone inode 42 stays "inode-42".
    std::map<std::uint64_t, int> uses;
    for (const ShareGroup& group : groups)
        if (group.kind == "hardlink") ++uses[group.files.front().inode];
    for (ShareGroup& group : groups) {
        const ShareRecord& first = group.files.front();
        if (group.kind == "hardlink" && uses[first.inode] > 1)
            group.id = "inode-" + std::to_string(first.device) + "-" + std::to_string(first.inode);
    }
}

} // namespace

// A limit of zero or less gives no records. lstat describes a symbolic link itself, not its
// target, and a path gone since the scan is skipped. Allocation is st_blocks in 512-byte units.
std::vector<ShareRecord> collect(const DiskNode& tree, std::int64_t limit) {
    std::vector<const DiskNode*> nodes;
    if (limit > 0) gather(tree, static_cast<std::size_t>(limit), nodes);
    std::vector<ShareRecord> records;
    records.reserve(nodes.size());
    for (const DiskNode* node : nodes) {
        struct stat info {};
        if (::lstat(node->path.c_str(), &info) != 0) continue;
        // This platform reports no clone identifiers; allocation is the block count.
        records.push_back(ShareRecord{
            node->name, node->path, node->size, static_cast<std::int64_t>(info.st_blocks) * 512,
            static_cast<std::uint64_t>(info.st_ino), static_cast<std::uint32_t>(info.st_nlink), 0,
            static_cast<std::uint64_t>(info.st_dev)});
    }
    return records;
}

std::vector<ShareGroup> groups(const std::vector<ShareRecord>& records, std::int64_t minSavings) {
    OrderedGroups<std::uint64_t> byClone;
    OrderedGroups<std::pair<std::uint64_t, std::uint64_t>> byFile; // (device, inode)
    // One record can enter both groupings: clone groups by a nonzero clone id, and hard-link
    // groups by (device, inode) when more than one link exists.
    for (const ShareRecord& record : records) {
        if (record.cloneId != 0) byClone.add(record.cloneId, record);
        if (record.nlink > 1) byFile.add({record.device, record.inode}, record);
    }

    std::vector<ShareGroup> result;
    // Paths of accepted clone groups, kept out of the hard-link groups so their bytes are not
    // counted as saved twice.
    std::set<std::string> cloneMembers;
    for (const auto& [cloneId, members] : byClone.lists()) {
        if (members.size() < 2) continue;
        ShareGroup group = makeGroup("clone-" + std::to_string(cloneId), "clone", members);
        // A clone group below `minSavings` is dropped before its paths are claimed, so its members
        // can still form a hard-link group.
        if (group.saving() < minSavings) continue;
        for (const ShareRecord* record : members)
            cloneMembers.insert(record->path);
        result.push_back(std::move(group));
    }
    for (const auto& [file, members] : byFile.lists()) {
        std::vector<const ShareRecord*> rest;
        for (const ShareRecord* record : members)
            if (!cloneMembers.count(record->path)) rest.push_back(record);
        // Fewer than two can remain when the other links lie outside the collected records or were
        // claimed by clone groups.
        if (rest.size() < 2) continue;
        ShareGroup group = makeGroup("inode-" + std::to_string(file.second), "hardlink", rest);
        if (group.saving() >= minSavings) result.push_back(std::move(group));
    }
    disambiguateInodeIds(result);

    // The sort is stable, so equal savings keep their building order: clone groups first, then
    // hard-link groups, each in first-appearance order.
    std::stable_sort(result.begin(), result.end(), [](const ShareGroup& a, const ShareGroup& b) {
        return a.saving() > b.saving();
    });
    return result;
}

} // namespace CloneEngine
