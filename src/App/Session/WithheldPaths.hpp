// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/NodeRef.hpp"
#include "App/Session/SessionWork.hpp"
#include "Engine/Analyses/BigWinsEngine.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The paths the lists drawn from the map leave out, so that no list offers them for a move:
// Mervane's own folders (what lies in them and what holds them), and what the session has
// moved to the Trash since the scan on the map was started (with what lies below it). A
// put-back brings a moved path back; once every list comes from a scan started after the
// move, whose tree no longer holds it, it is forgotten. Owned by the session on the main thread;
// the filters are pure.
class WithheldPaths {
public:
    explicit WithheldPaths(std::vector<std::string> ownFolders = {});

    const std::vector<std::string>& ownFolders() const { return own_; }

    // Records a path moved while scan number `scan` was the newest started; false when it
    // was recorded already.
    bool addMoved(const std::string& path, std::int64_t scan);
    // A path put back; false when it was not recorded.
    bool removeMoved(const std::string& path);
    // Forgets the moves recorded before scan number `scan` started; false when none were.
    bool forgetMovedBefore(std::int64_t scan);

    // Whether a list must leave `path` out.
    bool holds(const std::string& path) const;

    // The lists without their withheld entries, in their order. A duplicate group or a
    // shared-block group keeps only its other members and goes when fewer than two are
    // left (shared-block groups are formed again from those, with their threshold).
    std::vector<NodePtr> without(const std::vector<NodePtr>& nodes) const;
    std::vector<ScanDelta> without(const std::vector<ScanDelta>& deltas) const;
    SessionWork::Analyses without(const SessionWork::Analyses& analyses) const;
    std::vector<ReclaimItem> without(const std::vector<ReclaimItem>& items) const;
    std::vector<TreeWin> without(const std::vector<TreeWin>& wins) const;
    std::vector<LargeOldFile> without(const std::vector<LargeOldFile>& files) const;

private:
    template <typename T> std::vector<T> keep(const std::vector<T>& list) const;

    std::vector<std::string> own_;
    std::map<std::string, std::int64_t> moved_; // path → the newest scan number at its move
};
