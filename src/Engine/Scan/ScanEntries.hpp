// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/ScanFileSystem.hpp"
#include "Engine/Scan/ScanFolder.hpp"
#include "Engine/Scan/ScanRules.hpp"
#include "Engine/Tree/DiskNode.hpp"

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What the walk learns of a top-level entry at its stat: a link, skipped by the skip
// tests, skipped because the root is "/", or added (its subtree may still run).
enum class ScanTopKind : std::uint8_t { Symlink, Skipped, RootOnly, Added };

// What one batch of a folder's listing adds to the folder; the walker merges it.
struct ScanBatchResult {
    std::int64_t size = 0;
    double mtime = 0;
    std::vector<DiskNode> nodes;
    std::vector<ScanFolder::Mark> marks;
    std::vector<ScanFolder*> subfolders; // to walk: folders and collapsed packages
    std::vector<std::pair<std::uint64_t, ScanTopKind>> tops; // top-level entries seen
    std::vector<ScanSightings::Indexed> sightings;
    std::string path; // scratch

    void clear();
};

// The rules for the entries of one folder's listing: skips, classification, sizes and
// times in a walked folder, the package walk's sum in a collapsed package. Stateless past its
// construction: the walk's threads share one instance.
class ScanEntries {
public:
    // `sightings`, when given, asks for what the after-scan looks need (never gathered
    // while packages are expanded).
    ScanEntries(const ScanRules& rules, bool expandPackages,
                const ScanSightings::Found* sightings = nullptr)
        : rules_(rules)
        , expandPackages_(expandPackages)
        , sightings_(expandPackages ? nullptr : sightings) {}

    // The entries of `data`, a getdents64 batch of the listing of `folder` (open at
    // folder.fd) whose first entry has listing index `base`, into `out` (not cleared).
    // Subfolders to walk are made, counted in folder.pending and listed in out.subfolders.
    // Once `cancelled`, entries are counted and passed over. Gives the number of entries.
    std::uint64_t read(ScanFolder& folder, const char* data, long bytes, std::uint64_t base,
                       ScanBatchResult& out, const std::atomic<bool>& cancelled) const;

    // The root folder of a walk.
    void setUpRoot(ScanFolder& root, const std::string& rootPath) const;

private:
    void walkEntry(ScanFolder& folder, const DirReader::Entry& entry, std::uint64_t index,
                   ScanBatchResult& out) const;
    void packageEntry(ScanFolder& folder, const DirReader::Entry& entry,
                      ScanBatchResult& out) const;
    bool isSkipped(const ScanFolder& folder, std::string_view name, std::string& path) const;
    ScanFolder* makeChild(ScanFolder& parent, std::string_view name, bool packageWalk,
                          std::uint64_t index) const;
    void sightLink(const ScanFolder& folder, std::string_view name, std::uint64_t index,
                   ScanBatchResult& out) const;
    void sightSkipped(const ScanFolder& folder, std::string_view name, DirReader::Type type,
                      std::uint64_t index, ScanBatchResult& out) const;
    void sightFile(const ScanFolder& folder, std::string_view name,
                   const ScanFileSystem::EntryStat& info, std::uint64_t index,
                   ScanBatchResult& out) const;

    const ScanRules& rules_;
    const bool expandPackages_;
    const ScanSightings::Found* sightings_;
};
