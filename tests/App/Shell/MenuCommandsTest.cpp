// SPDX-License-Identifier: MIT
#include "App/Shell/MenuCommands.hpp"
#include "App/Preview/QuickLook.hpp"

#include "AppTest.hpp"
#include "SessionFixture.hpp"

#include <QtTest>

namespace {

using Command = MenuCommands::Command;
using State = MenuCommands::State;

// The enabled rows, as a string of 15 '1'/'0' in menu order.
QString enabledRow(const State& state) {
    QString out;
    for (const auto& spec : MenuCommands::table())
        out += MenuCommands::isEnabled(spec.command, state) ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Reads the states MenuCommands publishes, in the same '1'/'0' form as enabledRow, so the two can
// be compared digit for digit.
QString publishedRow(const MenuCommands& commands) {
    QString out;
    for (const QVariant& enabled : commands.enabledStates())
        out += enabled.toBool() ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

} // namespace

class MenuCommandsTest : public QObject {
    Q_OBJECT

private slots:
    // Worked digits (index from 0): a known root turns on index 7; a second stack level turns on
    // index 6; scanning turns index 7 off again; a non-empty lastTrashed turns on index 12; a
    // false first field, as in "selection", turns on indexes 2 and 5.
    void enablementFollowsTheModel() {
        struct Case {
            const char* name;
            State state;
            const char* row; // rows 1..15
        };
        // selection, stack depth, scanRoot empty, scanning, lastTrashed empty
        const Case cases[] = {
            {"no map, nothing known", {true, 0, true, false, true}, "110000001101001"},
            {"no map, root known", {true, 0, false, false, true}, "110000011101001"},
            {"no map, put back waiting", {true, 0, true, false, false}, "110000001101101"},
            {"one level", {true, 1, false, false, true}, "110110011111011"},
            {"two levels", {true, 2, false, false, true}, "110110111111011"},
            {"scanning", {true, 2, false, true, true}, "110110101111011"},
            {"scanning, root empty", {true, 0, true, true, true}, "110000001101001"},
            {"selection", {false, 1, false, false, true}, "111111011111011"},
        };
        // The message carries the actual row, so a failure shows which digit differs.
        for (const Case& c : cases)
            QVERIFY2(enabledRow(c.state) == QLatin1String(c.row),
                     qPrintable(QString::fromLatin1(c.name) + ": " + enabledRow(c.state)));
    }

    // setSession publishes the first row at once. While the scan runs the row stays as before.
    // Once the scan ends it becomes the one-level row (waited for up to 20 seconds). Opening
    // "Docs" adds the second level, and selecting a node turns on the selection rows.
    void publishedStatesFollowTheSession() {
        SessionFixture f;
        TempDir dir;
        Fixture::writeFile(dir / "Docs/a.bin", 300000);
        Fixture::writeFile(dir / "b.bin", 300000);
        auto session = f.make();
        MenuCommands commands;
        QCOMPARE(publishedRow(commands), QStringLiteral("000000000000000")); // no session yet
        commands.setSession(session.get());
        QCOMPARE(publishedRow(commands), QStringLiteral("110000001101001"));

        session->scanPath(dir.path());
        // Right after scanPath the row still equals "scanning, root empty" from the table.
        QCOMPARE(publishedRow(commands), QStringLiteral("110000001101001")); // scanning
        QTRY_COMPARE_WITH_TIMEOUT(publishedRow(commands), QStringLiteral("110110011111011"), 20000);

        // The front of the stack is the scanned root, so its children are the top-level items.
        const NodePtr root = session->stack().front();
        const auto docs = std::find_if(root->children.begin(), root->children.end(),
                                       [](const DiskNode& child) { return child.name == "Docs"; });
        QVERIFY(docs != root->children.end());
        session->open(NodeRef(nodeIn(root, *docs)));
        QCOMPARE(publishedRow(commands), QStringLiteral("110110111111011"));
        session->selectNodeList({nodeIn(root, root->children.back())}, false);
        QCOMPARE(publishedRow(commands), QStringLiteral("111111111111011"));
    }

    // Indexes 8, 9 and 11 act on the focused node. Without one they leave no trace: the queue
    // stays empty, Quick Look shows nothing, nothing is copied, and the toast is unchanged. With a
    // focus set they act on it.
    void focusedCommandsWithoutATargetDoNothing() {
        SessionFixture f;
        TempDir dir;
        Fixture::writeFile(dir / "a.bin", 300000);
        auto session = f.make();
        QVERIFY(SessionFixture::scanAndWait(*session, dir.path()));
        MenuCommands commands;
        commands.setSession(session.get());
        QVERIFY(!session->focusedNode());
        // Snapshotting the toast proves no message was shown either.
        const auto toastBefore = session->toast();

        commands.trigger(8);  // Queue Focused Item
        commands.trigger(9);  // Quick Look
        commands.trigger(11); // Copy Path
        QVERIFY(session->queueNodes().empty());
        QVERIFY(!session->queueOpen());
        QVERIFY(!QuickLook::shared().path());
        QVERIFY(!QuickLook::shared().isOpen());
        QVERIFY(f.services.copied.isEmpty());
        QCOMPARE(session->toast(), toastBefore);

        // With a target they act on it.
        const NodePtr root = session->stack().front();
        session->setFocused(NodeRef(nodeIn(root, root->children.front())));
        commands.trigger(8);
        commands.trigger(9);
        commands.trigger(11);
        QCOMPARE(session->queueNodes().size(), std::size_t{1});
        QCOMPARE(QuickLook::shared().path(), std::optional<std::string>(dir / "a.bin"));
        QCOMPARE(f.services.copied, QStringList{QString::fromStdString(dir / "a.bin")});
        // Quick Look is shared, so it is closed here to keep its state out of later tests.
        QuickLook::shared().close();
    }

    // Index 2 needs a selection and index 7 needs a root; both are disabled here. Indexes -1 and
    // 15 fall outside the 15 rows (0 to 14). Index 0 is enabled in every state, so it shows that
    // trigger still works.
    void disabledRowsAndStrayIndexesAreIgnored() {
        SessionFixture f;
        auto session = f.make();
        MenuCommands commands;
        commands.setSession(session.get());
        commands.trigger(2);  // Queue Selection with nothing selected
        commands.trigger(7);  // Rescan with no root
        commands.trigger(-1); // nothing there
        commands.trigger(15);
        // The status staying idle shows that the rescan at index 7 never started.
        QCOMPARE(session->status(), ScanStatus::idle);
        QVERIFY(session->queueNodes().empty());
        commands.trigger(0); // Search Files…
        QVERIFY(session->searchOpen());
    }
};

MERVANE_APP_TEST(MenuCommandsTest);
#include "MenuCommandsTest.moc"
