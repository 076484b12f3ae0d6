// SPDX-License-Identifier: MIT
#include "Engine/Analyses/DuplicateEngine.hpp"

#include "Engine/Analyses/ContentDigest.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace DuplicateEngine {

namespace {

using ContentDigest::FileId;

// Candidates of one size, as indices into the candidate list, in candidate order.
using SizeBucket = std::vector<std::size_t>;
// A group with the candidate index of its first copy.
using Formed = std::pair<std::size_t, DuplicateGroup>;

void collect(const DiskNode& node, std::int64_t minBytes, std::vector<PathSize>& out) {
    if (node.isDir && node.kind != FileKind::app) {
        for (const DiskNode& child : node.children)
            collect(child, minBytes, out);
        return;
    }
    if (node.size >= minBytes) out.push_back(PathSize{node.name, node.path, node.size});
}

// The logical size by which a candidate is grouped: st_size, read now. Allocated sizes
// of equal contents can differ (one copy given an extra block, one stored sparsely). A
// path that cannot be read keeps the tree's size (it will give no digest); anything but a
// regular file can have no copy and is left out.
std::optional<std::int64_t> logicalSize(const PathSize& candidate) {
    struct stat info {};
    if (::lstat(candidate.path.c_str(), &info) != 0) return candidate.size;
    if (!S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(info.st_size);
}

// The logical sizes shared by two candidates or more, in order of first appearance.
std::vector<SizeBucket> sharedSizes(const std::vector<PathSize>& candidates) {
    std::map<std::int64_t, std::size_t> bySize;
    std::vector<SizeBucket> buckets;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto size = logicalSize(candidates[i]);
        if (!size) continue;
        auto [it, isNew] = bySize.emplace(*size, buckets.size());
        if (isNew) buckets.emplace_back();
        buckets[it->second].push_back(i);
    }
    std::erase_if(buckets, [](const SizeBucket& bucket) { return bucket.size() < 2; });
    return buckets;
}

// Runs fn(0) ... fn(count - 1) on up to `threads` threads. A failing item is left as the
// caller initialised its result.
template <typename Fn> void parallelFor(std::size_t count, std::size_t threads, Fn fn) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                fn(i);
            } catch (...) {
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < std::min(threads, count); ++t) {
        try {
            pool.emplace_back(work);
        } catch (...) {
            break; // fewer threads, same result
        }
    }
    work();
    for (std::thread& thread : pool)
        thread.join();
}

std::size_t machineThreads() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// Groups the digested members of one bucket by digest, in order of each group's first
// member, whose allocated size the group shows.
void addGroups(const std::vector<PathSize>& candidates, const SizeBucket& bucket,
               const std::vector<std::optional<std::string>>& digests, std::vector<Formed>& out) {
    std::map<std::string, std::size_t> byDigest;
    std::vector<Formed> formed;
    for (const std::size_t i : bucket) {
        if (!digests[i]) continue;
        auto [it, isNew] = byDigest.emplace(*digests[i], formed.size());
        if (isNew) formed.emplace_back(i, DuplicateGroup{*digests[i], candidates[i].size, {}});
        formed[it->second].second.files.push_back(candidates[i]);
    }
    for (Formed& group : formed)
        if (group.second.files.size() >= 2) out.push_back(std::move(group));
}

// What the cheap first look found out about one candidate.
struct Probe {
    bool regular = false;
    FileId id;
    std::string edgeKey;
};

// Drops, within each bucket, later paths of a file already met and files whose edge key
// no other member shares; they can have no copy there.
std::vector<SizeBucket> worthHashing(const std::vector<SizeBucket>& buckets,
                                     const std::vector<Probe>& probes) {
    std::vector<SizeBucket> kept;
    for (const SizeBucket& bucket : buckets) {
        std::set<FileId> seen;
        std::map<std::string, int> keyCount;
        SizeBucket distinct;
        for (const std::size_t i : bucket) {
            if (!probes[i].regular || !seen.insert(probes[i].id).second) continue;
            distinct.push_back(i);
            ++keyCount[probes[i].edgeKey];
        }
        std::erase_if(distinct, [&](std::size_t i) { return keyCount[probes[i].edgeKey] < 2; });
        if (distinct.size() >= 2) kept.push_back(std::move(distinct));
    }
    return kept;
}

std::vector<Formed> groupsByContent(const std::vector<PathSize>& candidates,
                                    const std::vector<SizeBucket>& buckets,
                                    const std::function<bool()>& isCancelled) {
    const auto cancelled = [&] { return isCancelled && isCancelled(); };
    std::vector<std::size_t> probed;
    for (const SizeBucket& bucket : buckets)
        probed.insert(probed.end(), bucket.begin(), bucket.end());
    std::vector<Probe> probes(candidates.size());
    parallelFor(probed.size(), machineThreads(), [&](std::size_t n) {
        const std::size_t i = probed[n];
        if (cancelled()) return;
        const auto file = ContentDigest::RegularFile::open(candidates[i].path);
        if (!file) return;
        const auto key = ContentDigest::edgeKey(*file);
        if (key) probes[i] = Probe{true, file->id(), *key};
    });

    const std::vector<SizeBucket> kept = worthHashing(buckets, probes);
    std::vector<std::size_t> hashed;
    for (const SizeBucket& bucket : kept)
        hashed.insert(hashed.end(), bucket.begin(), bucket.end());
    std::vector<std::optional<std::string>> digests(candidates.size());
    parallelFor(hashed.size(), machineThreads(), [&](std::size_t n) {
        const std::size_t i = hashed[n];
        if (cancelled()) return;
        const auto file = ContentDigest::RegularFile::open(candidates[i].path);
        // A path that names another file than at the first look was replaced meanwhile.
        if (file && file->id() == probes[i].id) digests[i] = ContentDigest::sha256(*file);
    });

    std::vector<Formed> result;
    if (cancelled()) return result;
    for (const SizeBucket& bucket : kept)
        addGroups(candidates, bucket, digests, result);
    return result;
}

std::vector<Formed> groupsByFunction(const std::vector<PathSize>& candidates,
                                     const std::vector<SizeBucket>& buckets,
                                     const HashFunction& hash,
                                     const std::function<bool()>& isCancelled) {
    std::vector<std::optional<std::string>> digests(candidates.size());
    std::vector<Formed> result;
    for (const SizeBucket& bucket : buckets) {
        std::set<FileId> seen;
        for (const std::size_t i : bucket) {
            if (isCancelled && isCancelled()) return {};
            struct stat info {};
            const bool known = ::lstat(candidates[i].path.c_str(), &info) == 0;
            if (known && !seen.insert(FileId{info.st_dev, info.st_ino}).second) continue;
            digests[i] = hash(candidates[i].path);
        }
        addGroups(candidates, bucket, digests, result);
    }
    return result;
}

} // namespace

std::vector<PathSize> files(const DiskNode& tree, std::int64_t minBytes) {
    std::vector<PathSize> out;
    collect(tree, minBytes, out);
    return out;
}

std::optional<std::string> hashFile(const std::string& path) {
    const auto file = ContentDigest::RegularFile::open(path);
    if (!file) return std::nullopt;
    return ContentDigest::sha256(*file);
}

std::vector<DuplicateGroup> groups(const DiskNode& tree, std::int64_t minBytes,
                                   const HashFunction& hash,
                                   const std::function<bool()>& isCancelled) {
    const std::vector<PathSize> candidates = files(tree, minBytes);
    const std::vector<SizeBucket> buckets = sharedSizes(candidates);
    std::vector<Formed> formed = hash ? groupsByFunction(candidates, buckets, hash, isCancelled)
                                      : groupsByContent(candidates, buckets, isCancelled);
    // Largest total first; equal totals in the walk order of their first copies.
    std::sort(formed.begin(), formed.end(), [](const Formed& a, const Formed& b) {
        if (a.second.total() != b.second.total()) return a.second.total() > b.second.total();
        return a.first < b.first;
    });
    std::vector<DuplicateGroup> result;
    result.reserve(formed.size());
    for (Formed& group : formed)
        result.push_back(std::move(group.second));
    return result;
}

} // namespace DuplicateEngine
