// SPDX-License-Identifier: MIT
#include "App/Shell/MenuCommands.hpp"

#include "App/Preview/QuickLook.hpp"
#include "App/Session/ScanSession.hpp"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

using Command = MenuCommands::Command;

// Command stands for the Mac's Command key and Alt for Option.
const std::array<MenuCommands::Spec, MenuCommands::kCount> kTable{{
    {Command::searchFiles, "Search Files…", "Ctrl+F"},
    {Command::quickSearch, "Quick Search", "Ctrl+Shift+Space"},
    {Command::queueSelection, "Queue Selection", "Ctrl+Shift+L"},
    {Command::compareFolder, "Compare Folder…", "Ctrl+K"},
    {Command::watchFolder, "Watch Folder", "Ctrl+Alt+W"},
    {Command::zipThenTrashSelection, "Zip Then Trash Selection", "Ctrl+Shift+E"},
    {Command::goBack, "Go Back", "Ctrl+["},
    {Command::rescan, "Rescan", "Ctrl+R"},
    {Command::queueFocusedItem, "Queue Focused Item", "Ctrl+L"},
    {Command::quickLook, "Quick Look", "Ctrl+Y"},
    {Command::selectAllVisible, "Select All Visible", "Ctrl+A"},
    {Command::copyPath, "Copy Path", "Ctrl+Shift+C"},
    {Command::putBackLastTrash, "Put Back Last Trash", "Ctrl+Alt+Z"},
    {Command::exportJSON, "Export JSON…", ""},
    {Command::moveFocusedToTrash, "Move Focused to Trash", "Ctrl+Backspace"},
}};

// Matches by class name through inherits(), so Qt Quick's text items, the widget editors and their
// subclasses are all covered.
bool textEditor(const QObject* object) {
    return object && (object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit") ||
                      object->inherits("QLineEdit") || object->inherits("QTextEdit") ||
                      object->inherits("QPlainTextEdit"));
}

} // namespace

// The table's order is the index order shared by titles(), shortcuts(), shortcutTexts(),
// enabledStates() and trigger().
const std::array<MenuCommands::Spec, MenuCommands::kCount>& MenuCommands::table() {
    return kTable;
}

MenuCommands::State MenuCommands::stateOf(const ScanSession& session) {
    // The values are given in the order of State's fields, as aggregate initialization requires.
    return {session.selectedPaths().empty(), session.stack().size(), session.scanRoot().empty(),
            session.status() == ScanStatus::scanning, session.lastTrashedItems().empty()};
}

bool MenuCommands::isEnabled(Command command, const State& state) {
    switch (command) {
    case Command::queueSelection:
    case Command::zipThenTrashSelection:
        return !state.selectionEmpty;
    case Command::compareFolder:
    case Command::watchFolder:
    case Command::selectAllVisible:
    case Command::exportJSON:
        return state.stackDepth > 0;
    case Command::goBack:
        // Going back needs a level to leave and one to return to, so a depth of 1 leaves it off.
        return state.stackDepth >= 2;
    case Command::rescan:
        // Off while a scan runs and before any root is chosen.
        return !state.scanRootEmpty && !state.scanning;
    case Command::putBackLastTrash:
        return !state.lastTrashedEmpty;
    case Command::searchFiles:
    case Command::quickSearch:
    case Command::queueFocusedItem:
    case Command::quickLook:
    case Command::copyPath:
    case Command::moveFocusedToTrash:
        // Always on when a session is set; whether there is a focused node is checked only when
        // they run.
        return true;
    }
    // Reached only for a value outside the enumeration, which then counts as disabled.
    return false;
}

// Ctrl+Shift+C, checked last, is also Copy Path's shortcut, so that command does not fire while a
// text field has focus.
bool MenuCommands::textFieldKeeps(const QKeySequence& keys) {
    // The editing actions are looked up through keyBindings(), so each platform's own keys for
    // them are kept, any binding of an action matching.
    static const QKeySequence::StandardKey editing[] = {
        QKeySequence::SelectAll, QKeySequence::DeleteStartOfWord,
        QKeySequence::Copy,      QKeySequence::Cut,
        QKeySequence::Paste,     QKeySequence::Undo,
        QKeySequence::Redo};
    for (const QKeySequence::StandardKey key : editing)
        if (QKeySequence::keyBindings(key).contains(keys)) return true;
    // Copy in a terminal, where many users' fingers expect it.
    return keys == QKeySequence(QStringLiteral("Ctrl+Shift+C"));
}

MenuCommands::MenuCommands(QObject* parent)
    : QObject(parent) {
    // Installed on the whole application so the ShortcutOverride events of every object pass
    // through eventFilter(); with no application yet, nothing is installed.
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    refresh();
}

MenuCommands::~MenuCommands() = default;

void MenuCommands::setSession(ScanSession* session) {
    if (session_ == session) return;
    // The old session's connections are dropped first so its changes no longer refresh this
    // object.
    for (const auto& connection : connections_)
        disconnect(connection);
    connections_.clear();
    session_ = session;
    if (session) {
        // Each of the five signals matches one field of State, so every input of isEnabled() has a
        // signal that refreshes the list.
        for (const auto signal : {&ScanSession::selectedChanged, &ScanSession::stackChanged,
                                  &ScanSession::scanRootChanged, &ScanSession::statusChanged,
                                  &ScanSession::lastTrashedChanged})
            connections_.append(connect(session, signal, this, &MenuCommands::refresh));
    }
    emit sessionChanged();
    refresh();
}

QStringList MenuCommands::titles() const {
    QStringList out;
    for (const Spec& spec : kTable)
        out.append(QString::fromUtf8(spec.title));
    return out;
}

QStringList MenuCommands::shortcuts() const {
    QStringList out;
    for (const Spec& spec : kTable)
        out.append(QString::fromUtf8(spec.shortcut));
    return out;
}

QStringList MenuCommands::shortcutTexts() const {
    QStringList out;
    for (const Spec& spec : kTable)
        out.append(
            QKeySequence(QString::fromUtf8(spec.shortcut)).toString(QKeySequence::NativeText));
    return out;
}

QVariantList MenuCommands::enabledStates() const {
    return enabled_;
}

void MenuCommands::refresh() {
    // Without a session a default State is used, but every entry is false anyway because of the
    // session check below.
    const State state = session_ ? stateOf(*session_) : State{};
    QVariantList enabled;
    for (const Spec& spec : kTable)
        enabled.append(session_ && isEnabled(spec.command, state));
    // QML is told only when some entry actually changed.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    emit enabledStatesChanged();
}

void MenuCommands::trigger(int index) {
    if (index < 0 || index >= static_cast<int>(kCount)) return;
    run(kTable[static_cast<std::size_t>(index)].command);
}

void MenuCommands::run(Command command) {
    // The state is read afresh, so a command the list still shows as enabled does nothing once it
    // no longer applies.
    if (!session_ || !isEnabled(command, stateOf(*session_))) return;
    ScanSession& s = *session_;
    switch (command) {
    case Command::searchFiles:
    case Command::quickSearch:
        s.setSearchOpen(true);
        break;
    case Command::queueSelection:
        s.queueSelected();
        break;
    case Command::compareFolder:
        s.compareWithFolder();
        break;
    case Command::watchFolder:
        // One command both starts and stops watching, by the session's current state.
        if (s.watching())
            s.stopWatch();
        else
            s.startWatch();
        break;
    case Command::zipThenTrashSelection:
        s.zipThenTrashNodes(s.selection());
        break;
    case Command::goBack:
        s.back();
        break;
    case Command::rescan:
        s.rescan();
        break;
    case Command::queueFocusedItem:
        // Nothing happens without a focused node, though isEnabled() leaves this command on.
        if (s.focusedNode()) s.addToQueue(s.focused());
        break;
    case Command::quickLook:
        if (s.focusedNode()) QuickLook::shared().show(s.focusedNode()->path);
        break;
    case Command::selectAllVisible:
        s.selectAllCurrent();
        break;
    case Command::copyPath:
        s.copySelectedPaths();
        break;
    case Command::putBackLastTrash:
        s.undoTrash();
        break;
    case Command::exportJSON:
        s.exportJSON();
        break;
    case Command::moveFocusedToTrash:
        s.trashFocused();
        break;
    }
}

bool MenuCommands::eventFilter(QObject* watched, QEvent* event) {
    // Before a shortcut fires, the focused object is asked whether it wants the key;
    // saying yes for a text field sends the key to the field instead. The answer is given
    // here, whole: a text input would decline keys it edits with but does not claim
    // (Ctrl+Backspace), and the command would then act on the map while the user types.
    if (event->type() == QEvent::ShortcutOverride && textEditor(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The combination is matched as a one-key sequence against the editing bindings.
        if (textFieldKeeps(QKeySequence(key->keyCombination()))) {
            key->accept();
            // Accepting the override stops the shortcut, and the key then arrives as an ordinary
            // key press; returning true keeps the field from answering the override itself.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
