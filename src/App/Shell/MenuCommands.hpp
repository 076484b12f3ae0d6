// SPDX-License-Identifier: MIT
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <cstddef>

class ScanSession;

// The application's fifteen menu commands: title, shortcut, when each is enabled and what
// it does to the session. Enablement is a pure function of a few session properties and
// is published again whenever one of them changes; an action reads the session when it
// runs. While a text field has the keyboard focus, the keys it edits with (select all,
// delete the word before the cursor, copy) stay with the field instead of reaching a
// command. Main thread.
//
// QML: MenuCommands { session: ScanSession }, then titles[i], shortcuts[i],
// enabledStates[i] and trigger(i) for i in 0..14.
class MenuCommands : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ScanSession* session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(QStringList titles READ titles CONSTANT)
    // Portable key sequences ("Ctrl+Shift+L"), for Action.shortcut.
    Q_PROPERTY(QStringList shortcuts READ shortcuts CONSTANT)
    // The same as the desktop writes them in a menu.
    Q_PROPERTY(QStringList shortcutTexts READ shortcutTexts CONSTANT)
    Q_PROPERTY(QVariantList enabledStates READ enabledStates NOTIFY enabledStatesChanged)

public:
    enum class Command {
        searchFiles,
        quickSearch,
        queueSelection,
        compareFolder,
        watchFolder,
        zipThenTrashSelection,
        goBack,
        rescan,
        queueFocusedItem,
        quickLook,
        selectAllVisible,
        copyPath,
        putBackLastTrash,
        exportJSON,
        moveFocusedToTrash,
    };
    static constexpr std::size_t kCount = 15;

    struct Spec {
        Command command;
        const char* title;
        const char* shortcut; // "" for none
    };
    // In menu order.
    static const std::array<Spec, kCount>& table();

    // What enablement reads of the session.
    struct State {
        bool selectionEmpty = true;
        std::size_t stackDepth = 0;
        bool scanRootEmpty = true;
        bool scanning = false;
        bool lastTrashedEmpty = true;
    };
    static State stateOf(const ScanSession& session);
    static bool isEnabled(Command command, const State& state);

    // The keys a text field keeps while it has the focus.
    static bool textFieldKeeps(const QKeySequence& keys);

    explicit MenuCommands(QObject* parent = nullptr);
    ~MenuCommands() override;

    ScanSession* session() const { return session_; }
    void setSession(ScanSession* session);

    QStringList titles() const;
    QStringList shortcuts() const;
    QStringList shortcutTexts() const;
    QVariantList enabledStates() const;

    // Runs the command in row `index` when it is enabled; anything else does nothing.
    Q_INVOKABLE void trigger(int index);
    void run(Command command);

signals:
    void sessionChanged();
    void enabledStatesChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    QPointer<ScanSession> session_;
    QVariantList enabled_;
    QList<QMetaObject::Connection> connections_;
};
