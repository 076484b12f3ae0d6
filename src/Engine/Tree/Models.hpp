// SPDX-License-Identifier: MIT
#pragma once

// The small shared records every screen passes around. Each is a plain value with
// equality over all fields; `id()` is the key by which lists tell rows apart.

#include "Engine/Tree/DiskNode.hpp"
#include "Engine/Tree/FileKind.hpp"
#include "Engine/Tree/HashCombine.hpp"

#include <cstdint>
#include <string>

// Used, free and purgeable space of the boot volume; all zero means nothing could be read.
struct DiskUsage {
    std::int64_t total = 0;
    std::int64_t used = 0;
    std::int64_t free = 0;
    double usedPercent = 0; // 0-100
    std::int64_t purgeable = 0;
};

struct PathSize {
    std::string name;
    std::string path;
    std::int64_t size = 0;
    friend bool operator==(const PathSize&, const PathSize&) = default;
    const std::string& id() const { return path; }
};

struct VolumeMount {
    std::string name;
    std::string path; // mount point
    std::int64_t total = 0;
    double usedPercent = 0;
    friend bool operator==(const VolumeMount&, const VolumeMount&) = default;
    const std::string& id() const { return path; }
};

// One move to the Trash that can be put back; an empty trashPath cannot be.
struct TrashedItem {
    std::string original;
    std::string trashPath;
    friend bool operator==(const TrashedItem&, const TrashedItem&) = default;
    const std::string& id() const { return original; }
};

struct KindSlice {
    FileKind kind = FileKind::other;
    std::int64_t bytes = 0;
    double fraction = 0; // 0-1
    friend bool operator==(const KindSlice&, const KindSlice&) = default;
    FileKind id() const { return kind; }
};

struct ReclaimItem {
    std::string id; // the catalogue row's key; the record's identity
    std::string label;
    std::string relativePath;
    std::string note;
    bool caution = false;
    std::string path;
    std::int64_t bytes = 0;
    friend bool operator==(const ReclaimItem&, const ReclaimItem&) = default;
};

// A symbolic link or alias whose target is missing; kind is "symlink" or "alias".
struct DeadLink {
    std::string name;
    std::string path;
    std::string destination;
    std::string kind;
    friend bool operator==(const DeadLink&, const DeadLink&) = default;
    const std::string& id() const { return path; }
};

struct CloudItem {
    std::string name;
    std::string path;
    std::int64_t size = 0;
    friend bool operator==(const CloudItem&, const CloudItem&) = default;
    const std::string& id() const { return path; }
};

// One file or folder a search found; `path` is as the search listed it.
struct SearchHit {
    std::string name; // the last component of path
    std::string path;
    FileKind kind = FileKind::other;
    std::int64_t size = 0; // allocated bytes, else the file's length, else 0
    friend bool operator==(const SearchHit&, const SearchHit&) = default;
    const std::string& id() const { return path; }
};

MERVANE_HASH_FIELDS(PathSize, v.name, v.path, v.size);
MERVANE_HASH_FIELDS(VolumeMount, v.name, v.path, v.total, v.usedPercent);
MERVANE_HASH_FIELDS(TrashedItem, v.original, v.trashPath);
MERVANE_HASH_FIELDS(ReclaimItem, v.id, v.label, v.relativePath, v.note, v.caution, v.path, v.bytes);
MERVANE_HASH_FIELDS(DeadLink, v.name, v.path, v.destination, v.kind);
MERVANE_HASH_FIELDS(CloudItem, v.name, v.path, v.size);
MERVANE_HASH_FIELDS(SearchHit, v.name, v.path, v.kind, v.size);
