// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/NodeRef.hpp"

#include <QString>
#include <QVariantList>
#include <functional>

class ScanSession;

// The commands of a treemap tile's context menu, in their order, and what each does to
// the one node the menu was opened on. The scanner's remainder entry ("+ N more") is no
// item on disk: it has no commands, and none runs on it. Main thread.
namespace TreemapCommands {

// True for a folder with children: a click or "Open folder" drills into it.
bool opensOnClick(const DiskNode& node);

// The commands above the menu's divider, as maps of `command` and `text`: "Open folder"
// (only for a folder with children), "Reveal in Finder", "Open", "Quick Look", "Copy
// Path", "Open in Terminal", "Open in Editor", "Add to Cleanup Queue", "Zip Then
// Trash…". "Move to Trash" (command "trash") follows the divider.
QVariantList entries(const NodeRef& node);

// What the canvas does itself: drill into a folder, and ask for the action dialog.
struct Host {
    std::function<void(const NodeRef&)> open;
    std::function<void(const NodeRef&)> moveToTrash;
};

// Runs `command` on `node`: the shared file actions, the session's queue and zip, or
// the host's own; nothing for an unknown command or the remainder entry.
void run(const QString& command, const NodeRef& node, ScanSession& session, const Host& host);

} // namespace TreemapCommands
