// SPDX-License-Identifier: MIT
#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"

#include "Apps/AppsFixture.hpp"

#include "support/IsolatedHome.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/ScriptedServices.hpp"
#include "support/TempDir.hpp"

#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <sys/stat.h>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

// What the QML tests call to put the session into a known state.
class TestSupport : public QObject {
    Q_OBJECT
public:
    TestSupport(ScanSession& session, ScriptedServices& services)
        : session_(session)
        , services_(services) {}

    // A node made by hand, for the dialogs; its name is the path's last component.
    Q_INVOKABLE QVariant makeNode(const QString& path, bool isDir) const {
        const std::string bytes = path.toStdString();
        return QVariant::fromValue(NodeRef(
            std::make_shared<const DiskNode>(DiskNode{PathResolve::lastComponent(bytes),
                                                      bytes,
                                                      4096,
                                                      isDir,
                                                      isDir ? FileKind::folder : FileKind::other,
                                                      {},
                                                      std::nullopt})));
    }
    Q_INVOKABLE QString homePath() const { return QString::fromStdString(UserDirs::home()); }
    Q_INVOKABLE bool exists(const QString& path) const {
        return Fixture::exists(path.toStdString());
    }
    // A file with `text` in the tests' own folder; its path.
    Q_INVOKABLE QString writeText(const QString& name, const QString& text) const {
        const std::string path = files_ / name.toStdString();
        Fixture::writeText(path, text.toStdString());
        return QString::fromStdString(path);
    }
    // A PNG of `width` x `height` in bands of the theme's folder colours; its path.
    Q_INVOKABLE QString writeImage(const QString& name, int width, int height) const {
        QImage image(width, height, QImage::Format_RGB32);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                image.setPixelColor(
                    x, y, toQColor(Theme::folderPalette[(x * 15 / width + y * 3 / height) % 15]));
        const QString path = QString::fromStdString(files_ / name.toStdString());
        image.save(path);
        return path;
    }
    Q_INVOKABLE QString makeFifo(const QString& name) const {
        const std::string path = files_ / name.toStdString();
        ::mkfifo(path.c_str(), 0600);
        return QString::fromStdString(path);
    }
    Q_INVOKABLE QStringList copiedTexts() const { return services_.copied; }
    Q_INVOKABLE int revealCount() const { return static_cast<int>(services_.revealed.size()); }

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
    // Where a test saves a screenshot named `name`: a PNG in the folder that
    // MERVANE_SHOTS names, or "" (no screenshot) when it is not set.
    Q_INVOKABLE QString shotPath(const QString& name) const {
        const QString folder = qEnvironmentVariable("MERVANE_SHOTS");
        return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name + ".png";
    }
    Q_INVOKABLE qint64 lastTrashedCount() const {
        return static_cast<qint64>(session_.lastTrashedItems().size());
    }

private:
    ScanSession& session_;
    ScriptedServices& services_;
    TempDir files_;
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
        support_object_ = std::make_unique<TestSupport>(*session_, services_);
        engine->rootContext()->setContextProperty(QStringLiteral("testSupport"),
                                                  support_object_.get());
        apps_ = std::make_unique<AppsFixture>();
        engine->rootContext()->setContextProperty(QStringLiteral("appsFixture"), apps_.get());
    }
    void cleanupTestCase() {
        ScanSession::setShared(nullptr);
        support_object_.reset();
        session_.reset();
        apps_.reset();
    }

private:
    IsolatedHome home_;
    TempDir support_;
    MemoryDefaults defaults_;
    ScriptedServices services_;
    std::unique_ptr<ScanSession> session_;
    std::unique_ptr<TestSupport> support_object_;
    std::unique_ptr<AppsFixture> apps_;
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "ViewsTestMain.moc"
