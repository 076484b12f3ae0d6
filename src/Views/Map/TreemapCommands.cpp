// SPDX-License-Identifier: MIT
#include "Views/Map/TreemapCommands.hpp"

#include "App/Actions/NodeActions.hpp"
#include "App/Session/ScanSession.hpp"

#include <QVariantMap>

namespace TreemapCommands {
namespace {

// Pairs the key that run matches with the text the menu shows.
struct Command {
    const char* command;
    const char* text;
};
constexpr Command kOpenFolder{"open", "Open folder"};
// Their order is the menu's order after any "Open folder"; a key with no branch in run does
// nothing.
constexpr Command kCommands[] = {
    {"reveal", "Reveal in Finder"},    {"openItem", "Open"},
    {"quickLook", "Quick Look"},       {"copyPath", "Copy Path"},
    {"terminal", "Open in Terminal"},  {"editor", "Open in Editor"},
    {"queue", "Add to Cleanup Queue"}, {"zip", "Zip Then Trash…"},
};

} // namespace

// False for files and for empty folders, which a click reveals instead.
bool opensOnClick(const DiskNode& node) {
    return node.isDir && !node.children.empty();
}

// An invalid node or the remainder entry gets an empty list; a folder with children gets nine
// entries, anything else eight.
QVariantList entries(const NodeRef& node) {
    QVariantList list;
    if (!node.isValid() || isRemainder(*node.ptr())) return list;
    const auto add = [&list](const Command& entry) {
        list.append(QVariantMap{{"command", QString::fromUtf8(entry.command)},
                                {"text", QString::fromUtf8(entry.text)}});
    };
    if (opensOnClick(*node.ptr())) add(kOpenFolder);
    for (const Command& entry : kCommands)
        add(entry);
    return list;
}

void run(const QString& command, const NodeRef& node, ScanSession& session, const Host& host) {
    // The same checks as entries, since QML may pass any node.
    if (!node.isValid() || isRemainder(*node.ptr())) return;
    const std::string& path = node->path;
    NodeActions& actions = NodeActions::shared();
    if (command == u"open") {
        // Checked again, so "open" never drills into a file or an empty folder.
        if (opensOnClick(*node.ptr())) host.open(node);
    } else if (command == u"reveal") {
        actions.revealInFinder(path);
    } else if (command == u"openItem") {
        actions.open(path);
    } else if (command == u"quickLook") {
        actions.quickLook(path);
    } else if (command == u"copyPath") {
        actions.copyPath(path);
    } else if (command == u"terminal") {
        actions.openTerminal(path);
    } else if (command == u"editor") {
        actions.openInEditor(path);
    } else if (command == u"queue") {
        session.addToQueue(node);
    } else if (command == u"zip") {
        // The session's zip works on a list, here of this one node.
        session.zipThenTrashNodes({node.ptr()});
    } else if (command == u"trash") {
        host.moveToTrash(node);
    }
}

} // namespace TreemapCommands
