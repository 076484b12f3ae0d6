// SPDX-License-Identifier: MIT
#include "App/Screenshots/ScreenshotOCR.hpp"
#include "App/Session/ScanSession.hpp"

#include "support/IsolatedHome.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/ScriptedServices.hpp"
#include "support/TempDir.hpp"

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
    TestSupport(ScanSession& session, ScreenshotOCR& ocr, std::string desktop)
        : session_(session)
        , ocr_(ocr)
        , desktop_(std::move(desktop)) {}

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

    // Two screenshots on the watcher's Desktop with their proposals, the one with a long
    // text in front and the other without text; nothing else pending.
    Q_INVOKABLE void fillOcrJobs() {
        for (const OCRJob& job : std::vector<OCRJob>(ocr_.pending()))
            ocr_.skip(QString::fromStdString(job.id));
        addOcrJob("Screenshot 2024-05-01 at 10.22.07.png", "Screenshot-Terminal", "");
        addOcrJob("Screenshot 2024-05-01 at 10.20.31.png", "Invoice 2024 total-Firefox",
                  "Invoice 2024 total\nAcme Supplies Ltd\n12 Harbour Road, Leeds\n"
                  "Due 2024-05-31\nAmount 1,250.00 EUR");
    }
    // A job whose file is not there.
    Q_INVOKABLE void addMissingOcrJob() {
        const std::string path = desktop_ + "/Screenshot gone.png";
        ocr_.addJob({path, path, "Screenshot gone.png", "", "Gone", ""});
    }
    Q_INVOKABLE void setOcrWatching(bool on) {
        if (on)
            ocr_.start();
        else
            ocr_.stop();
        ocr_.waitForIdle();
    }
    Q_INVOKABLE bool desktopHas(const QString& name) const {
        return Fixture::exists(desktop_ + "/" + name.toStdString());
    }

private:
    void addOcrJob(const std::string& name, const std::string& suggested, const std::string& text) {
        const std::string path = desktop_ + "/" + name;
        Fixture::writeText(path, "image");
        ocr_.addJob({path, path, name, text, suggested, ""});
    }

    ScanSession& session_;
    ScreenshotOCR& ocr_;
    std::string desktop_;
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
        // A watcher over a Desktop of the test's own that reads nothing from images.
        Fixture::makeDirs(desktop_.path());
        ScreenshotOCRConfig ocrConfig;
        ocrConfig.defaults = &defaults_;
        ocrConfig.folders = {desktop_.path()};
        ocrConfig.recognize = [](const std::string&) { return std::string(); };
        ocrConfig.frontApplication = [] { return std::string(); };
        ocr_ = std::make_unique<ScreenshotOCR>(std::move(ocrConfig));
        ScreenshotOCR::setShared(ocr_.get());
        support_object_ = std::make_unique<TestSupport>(*session_, *ocr_, desktop_.path());
        engine->rootContext()->setContextProperty(QStringLiteral("testSupport"),
                                                  support_object_.get());
    }
    void cleanupTestCase() {
        ScanSession::setShared(nullptr);
        support_object_.reset();
        session_.reset();
        ocr_.reset();
    }

private:
    IsolatedHome home_;
    TempDir support_;
    MemoryDefaults defaults_;
    ScriptedServices services_;
    std::unique_ptr<ScanSession> session_;
    TempDir desktop_;
    std::unique_ptr<ScreenshotOCR> ocr_;
    std::unique_ptr<TestSupport> support_object_;
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "ViewsTestMain.moc"
