// SPDX-License-Identifier: MIT
#include "App/Actions/NodeActions.hpp"
#include "App/Preview/QuickLook.hpp"
#include "App/Session/NodeRef.hpp"

#include "AppTest.hpp"
#include "support/NodeFixture.hpp"
#include "support/ScriptedServices.hpp"

#include <QtTest>

class NodeActionsTest : public QObject {
    Q_OBJECT

private slots:
    void qmlTargetsCarryTheExactPath() {
        ScriptedServices services;
        QuickLook preview(nullptr);
        NodeActions actions(services, preview);
        // A name that is not UTF-8: only the node and a byte array keep its bytes.
        const std::string odd = "/tmp/caf\xe9 report.txt";
        const auto node =
            std::make_shared<const DiskNode>(NodeFixture::file(odd, 10, FileKind::document));

        // Targets come in three forms — NodeRef, QByteArray and QString — and all reach the
        // services byte for byte.
        actions.revealInFinder(QVariant::fromValue(NodeRef(node)));
        actions.open(QVariant(QByteArray::fromStdString(odd)));
        actions.revealInFinder(QVariant(QStringLiteral("/tmp/plain name")));
        QCOMPARE(services.revealed, (std::vector<std::string>{odd, "/tmp/plain name"}));
        QCOMPARE(services.opened, std::vector<std::string>{odd});
        // The clipboard gets the path alone, no line feed added.
        actions.copyPath(QVariant(QStringLiteral("/home/ann/My Files/a b.txt")));
        QCOMPARE(services.copied, QStringList{"/home/ann/My Files/a b.txt"});

        // Nothing to act on does nothing.
        actions.revealInFinder(QVariant::fromValue(NodeRef()));
        actions.open(QVariant(QString()));
        actions.quickLook(QVariant::fromValue(NodeRef()));
        QCOMPARE(services.revealed.size(), std::size_t{2});
        QCOMPARE(services.opened.size(), std::size_t{1});
        QVERIFY(!preview.path());
    }

    void quickLookShowsThePath() {
        ScriptedServices services;
        QuickLook preview(nullptr);
        NodeActions actions(services, preview);
        QSignalSpy raised(&preview, &QuickLook::raiseRequested);
        // The path needs no file behind it: quickLook stores it, opens the preview and raises it
        // once.
        actions.quickLook(std::string("/nowhere/at all"));
        QCOMPARE(preview.path(), std::optional<std::string>("/nowhere/at all"));
        QVERIFY(preview.isOpen());
        QCOMPARE(raised.count(), 1);
    }
};

MERVANE_APP_TEST(NodeActionsTest);
#include "NodeActionsTest.moc"
