// SPDX-License-Identifier: MIT
#include "App/Session/ScanSession.hpp"

#include "support/IsolatedHome.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/RecordingRowActions.hpp"
#include "support/ScriptedServices.hpp"
#include "support/TempDir.hpp"

#include "Engine/System/UserDirs.hpp"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

// What the QML tests call to put the session into a known state.
class TestSupport : public QObject {
    Q_OBJECT
public:
    explicit TestSupport(ScanSession& session, RecordingRowActions& rowActions)
        : session_(session)
        , rowActions_(rowActions) {}

    // Queues three items of 1,024, 2,048 and 3,072 bytes, the last with a long name.
    Q_INVOKABLE void fillQueue() {
        session_.clearQueue();
        const std::string longName(200, 'n');
        const std::pair<std::string, std::int64_t> items[] = {
            {"a.bin", 1024}, {"b.bin", 2048}, {longName, 3072}};
        for (const auto& [name, size] : items)
            session_.addToQueue(NodeRef(std::make_shared<const DiskNode>(DiskNode{
                name, "/queued/" + name, size, false, FileKind::other, {}, std::nullopt})));
    }
    Q_INVOKABLE qint64 lastTrashedCount() const {
        return static_cast<qint64>(session_.lastTrashedItems().size());
    }

    // Files for the search in the test's home folder, made once: three that hold
    // "report" (one a folder) and one in a hidden folder. Gives the home folder.
    Q_INVOKABLE QString makeSearchTree() {
        const std::string home = UserDirs::home();
        for (const char* file : {"/Documents/report-2024.txt", "/Documents/Quarterly Report.pdf",
                                 "/.cache/report.txt", "/Music/song.mp3"})
            Fixture::writeText(home + file, "some text");
        Fixture::makeDirs(home + "/Reports");
        return QString::fromStdString(home);
    }
    // What the search rows asked of the desktop, "quickLook /path" and so on.
    Q_INVOKABLE QStringList rowActionCalls() const {
        QStringList calls;
        for (const std::string& call : rowActions_.calls)
            calls.append(QString::fromStdString(call));
        return calls;
    }
    Q_INVOKABLE void clearRowActionCalls() { rowActions_.calls.clear(); }

private:
    ScanSession& session_;
    RecordingRowActions& rowActions_;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        // The modules' qmldir files live in the resources.
        engine->addImportPath(QStringLiteral("qrc:/"));
        SessionConfig config;
        config.defaults = &defaults_;
        config.supportDir = support_.path();
        config.services = &services_;
        session_ = std::make_unique<ScanSession>(config);
        session_->waitForIdle();
        ScanSession::setShared(session_.get());
        support_object_ = std::make_unique<TestSupport>(*session_, rowActions_);
        engine->rootContext()->setContextProperty(QStringLiteral("testSupport"),
                                                  support_object_.get());
    }
    void cleanupTestCase() {
        ScanSession::setShared(nullptr);
        support_object_.reset();
        session_.reset();
    }

private:
    IsolatedHome home_;
    TempDir support_;
    MemoryDefaults defaults_;
    ScriptedServices services_;
    RecordingRowActions rowActions_;
    std::unique_ptr<ScanSession> session_;
    std::unique_ptr<TestSupport> support_object_;
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "ViewsTestMain.moc"
