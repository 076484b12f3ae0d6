// SPDX-License-Identifier: MIT
#include "App/Access/AccessController.hpp"
#include "App/Monitor/PulseMonitor.hpp"
#include "App/Session/QtConvert.hpp"
#include "App/Session/ScanSession.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/UserDirs.hpp"
#include "Platform/Trash.hpp"
#include "Platform/TrashContents.hpp"

#include "Apps/AppsFixture.hpp"
#include "Assistant/AIHubFixture.hpp"
#include "Reclaim/ReclaimFixture.hpp"
#include "Screenshots/OcrFixture.hpp"

#include "support/IsolatedHome.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/ScriptedServices.hpp"
#include "support/SessionTestSeam.hpp"
#include "support/SettleWorkers.hpp"
#include "support/TempDir.hpp"

#include <QEventLoop>
#include <QImage>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>
#include <sys/stat.h>

Q_IMPORT_QML_PLUGIN(Mervane_AppPlugin)
Q_IMPORT_QML_PLUGIN(Mervane_ViewsPlugin)

// What the access controller of the QML tests answers and what it was asked to do.
struct AccessDouble {
    bool granted = true;
    int probes = 0;
    int launches = 0;
    int quits = 0;
};

// What the QML tests call to put the session into a known state.
class TestSupport : public QObject {
    Q_OBJECT
public:
    TestSupport(ScanSession& session, ScriptedServices& services, AccessDouble& access)
        : session_(session)
        , services_(services)
        , access_(access) {}

    // ---- the session's state, set without a scan
    // A scan in flight ("scanning"), done ("complete"), a failed first scan ("error") or
    // none ("idle"); the map on screen stays as it is.
    Q_INVOKABLE void setStatus(const QString& status) {
        if (const auto value = SessionTypes::scanStatus(status.toStdString()))
            SessionTestSeam::setStatus(session_, *value);
    }
    Q_INVOKABLE void setProgress(const QString& text, double fraction) {
        SessionTestSeam::setProgress(session_, text, fraction);
    }
    Q_INVOKABLE void setErrorMessage(const QString& text) {
        SessionTestSeam::setErrorMessage(session_, text);
    }
    Q_INVOKABLE void setRestoring(bool restoring) {
        SessionTestSeam::setRestoring(session_, restoring);
    }
    Q_INVOKABLE void clearMap() { SessionTestSeam::clearMap(session_); }
    Q_INVOKABLE void clearFocus() { session_.setFocused(NodeRef()); }
    // The folder the next open panel answers with.
    Q_INVOKABLE void answerFolderPanel(const QString& path) {
        services_.folderAnswers.push_back(path.toStdString());
    }
    // Mounted volumes by name and path, in order: [["Macintosh HD", "/"], ...].
    Q_INVOKABLE void setVolumes(const QVariantList& volumes) {
        std::vector<VolumeMount> list;
        for (const QVariant& volume : volumes) {
            const QStringList pair = volume.toStringList();
            list.push_back(
                {pair.value(0).toStdString(), pair.value(1).toStdString(), 1LL << 40, 50});
        }
        SessionTestSeam::setVolumes(session_, std::move(list));
    }
    // Figures as a map restored at launch has them: the last scan took no time.
    Q_INVOKABLE void setRestoredStats(int files, int folders) {
        SessionTestSeam::setScanStats(session_, ScanStats{files + folders, files, folders, 0, 1});
    }
    // A recorded batch of `count` items, as after a move to the Trash.
    Q_INVOKABLE void setLastTrashed(int count) {
        std::vector<TrashedItem> items;
        for (int i = 0; i < count; ++i)
            items.push_back({"/moved/" + std::to_string(i), ""});
        SessionTestSeam::setLastTrashed(session_, std::move(items));
    }

    // ---- a mapped folder
    // Scans (once built) a folder of videos, code, pictures, a document and an archive, and
    // waits for the map; its path, "" when the scan did not finish.
    Q_INVOKABLE QString mapFixture() {
        const std::string root = files_ / "Mapped";
        if (!Fixture::exists(root)) {
            const std::pair<const char*, std::int64_t> files[] = {
                {"Videos/clip.mp4", 2000000},   {"Videos/trailer.mov", 600000},
                {"Code/src/main.cpp", 400000},  {"Code/lib.rs", 300000},
                {"Pictures/photo.jpg", 500000}, {"notes.pdf", 350000},
                {"archive.zip", 450000}};
            for (const auto& [name, bytes] : files)
                Fixture::writeFile(root + "/" + name, bytes);
        }
        QSignalSpy applied(&session_, &ScanSession::scanApplied);
        session_.scanPath(root);
        if (!applied.wait(20000)) return {};
        session_.waitForIdle();
        return QString::fromStdString(root);
    }

    // ---- the trash of the tests' home
    // Moves `count` new files into the Trash and reads the count again.
    Q_INVOKABLE void trashFiles(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string path = files_ / ("trashed-" + std::to_string(++trashed_) + ".bin");
            Fixture::writeFile(path, 1000);
            Trash::moveRecording(path);
        }
        session_.refreshDisk();
    }
    Q_INVOKABLE int itemsInTrash() const {
        return static_cast<int>(TrashContents::count({UserDirs::homeTrash()}));
    }
    Q_INVOKABLE bool waitForSession() { return session_.waitForIdle(); }

    // ---- the access controller
    Q_INVOKABLE void setAccessGranted(bool granted) { access_.granted = granted; }
    Q_INVOKABLE int accessProbes() const { return access_.probes; }
    Q_INVOKABLE int relaunches() const { return access_.launches; }
    Q_INVOKABLE int quits() const { return access_.quits; }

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
    Q_INVOKABLE QString lastRevealed() const {
        return services_.revealed.empty() ? QString()
                                          : QString::fromStdString(services_.revealed.back());
    }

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
    // Maps a small tree, scanned the first time, and shows its first `levels` levels: the
    // root, then "Docs", then "Deep". False when that cannot be done.
    Q_INVOKABLE bool showLevels(int levels) {
        if (session_.scanRoot() != map_.path()) {
            Fixture::writeFile(map_ / "Docs/Deep/report.bin", 400000);
            Fixture::writeFile(map_ / "Docs/notes.bin", 300000);
            Fixture::writeFile(map_ / "Media/clip.bin", 500000);
            QEventLoop loop;
            QObject::connect(&session_, &ScanSession::scanApplied, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            session_.scanPath(map_.path());
            loop.exec();
        }
        if (session_.stack().empty()) return false;
        session_.jump(0);
        for (const char* name : {"Docs", "Deep"}) {
            if (session_.stack().size() >= static_cast<std::size_t>(levels)) break;
            const NodePtr folder = session_.currentNode();
            for (const DiskNode& child : folder->children)
                if (child.name == name) session_.open(NodeRef(nodeIn(folder, child)));
        }
        return session_.stack().size() == static_cast<std::size_t>(levels);
    }
    Q_INVOKABLE bool waitForIdle() { return session_.waitForIdle(); }
    // Waits until nothing in `item`'s window waits to be laid out (polished), which is
    // what checks of positions, sizes and delegates need; at once when nothing does. A
    // wait for the next frame would wait its whole timeout when no frame is due.
    Q_INVOKABLE bool waitForPolish(QQuickItem* item) const {
        return item && item->window() && QQuickTest::qWaitForPolish(item->window());
    }
    // Maps a folder holding a folder named `folder` with one file named `file`, and shows
    // that folder. False when that cannot be done.
    Q_INVOKABLE bool showNamed(const QString& folder, const QString& file) {
        const std::string inner = folder.toStdString();
        Fixture::writeFile(named_ / (inner + "/" + file.toStdString()), 400000);
        QSignalSpy applied(&session_, &ScanSession::scanApplied);
        session_.scanPath(named_.path());
        if (!applied.wait(20000) || session_.stack().empty()) return false;
        session_.waitForIdle();
        const NodePtr root = session_.currentNode();
        for (const DiskNode& child : root->children)
            if (child.name == inner) session_.open(NodeRef(nodeIn(root, child)));
        return session_.stack().size() == 2;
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
    Q_INVOKABLE QStringList openedPaths() const {
        QStringList paths;
        for (const std::string& path : services_.opened)
            paths.append(QString::fromStdString(path));
        return paths;
    }
    // A monitor whose every sample is the same: CPU 70 + 40, 12 of 16 GiB in use, the disk
    // 75 % full, no battery, 512 B/s down, and `processes` processes (at most 3); each
    // sample takes `delayMs`.
    Q_INVOKABLE QObject* fakeMonitor(int processes, int delayMs = 0) {
        PulseReading reading;
        reading.snapshot.cpuUser = 70;
        reading.snapshot.cpuSys = 40;
        reading.snapshot.cpuModel = "AMD EPYC";
        reading.snapshot.cores = 8;
        reading.snapshot.memTotal = 16ull << 30;
        reading.snapshot.memFree = 4ull << 30;
        reading.snapshot.netDownBps = 512;
        reading.snapshot.netUpBps = 1536;
        const std::vector<PulseProcess> listed{{42, 12.345, 1, 1572864, "kworker/R-rcu_gp"},
                                               {7, 3, 1, 2048, "a) b"},
                                               {9, 0, 0, 0, "idle"}};
        reading.snapshot.processes.assign(listed.begin(),
                                          listed.begin() + std::clamp(processes, 0, 3));
        reading.disk = {1000LL << 30, 750LL << 30, 250LL << 30, 75, 0};
        auto* monitor = new PulseMonitor(
            [reading, delayMs] {
                QThread::msleep(static_cast<unsigned long>(delayMs));
                return reading;
            },
            1000);
        QQmlEngine::setObjectOwnership(monitor, QQmlEngine::JavaScriptOwnership);
        return monitor;
    }

private:
    ScanSession& session_;
    ScriptedServices& services_;
    AccessDouble& access_;
    TempDir files_;
    TempDir map_;
    TempDir named_;
    int trashed_ = 0;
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
        // Only the tests' own home trash is counted and emptied.
        config.trashFolders = [] { return std::vector<std::string>{UserDirs::homeTrash()}; };
        session_ = std::make_unique<ScanSession>(config);
        session_->waitForIdle();
        ScanSession::setShared(session_.get());
        AccessConfig access;
        access.defaults = &defaults_;
        access.services = &services_;
        access.probe = [this] {
            ++accessDouble_.probes;
            return accessDouble_.granted;
        };
        access.launch = [this] {
            ++accessDouble_.launches;
            return true;
        };
        access.quit = [this] { ++accessDouble_.quits; };
        access_ = std::make_unique<AccessController>(access);
        AccessController::setShared(access_.get());
        support_object_ = std::make_unique<TestSupport>(*session_, services_, accessDouble_);
        engine->rootContext()->setContextProperty(QStringLiteral("testSupport"),
                                                  support_object_.get());
        apps_ = std::make_unique<AppsFixture>();
        engine->rootContext()->setContextProperty(QStringLiteral("appsFixture"), apps_.get());
        reclaim_ = std::make_unique<ReclaimFixture>();
        engine->rootContext()->setContextProperty(QStringLiteral("reclaimFixture"), reclaim_.get());
        ai_ = std::make_unique<AIHubFixture>();
        engine->rootContext()->setContextProperty(QStringLiteral("aiFixture"), ai_.get());
        ocr_ = std::make_unique<OcrFixture>(defaults_);
        engine->rootContext()->setContextProperty(QStringLiteral("ocrFixture"), ocr_.get());
    }
    void cleanupTestCase() {
        ScanSession::setShared(nullptr);
        AccessController::setShared(nullptr);
        access_.reset();
        support_object_.reset();
        session_.reset();
        apps_.reset();
        reclaim_.reset();
        ai_.reset();
        ocr_.reset();
        awaitDetachedWorkers();
    }

private:
    IsolatedHome home_;
    TempDir support_;
    MemoryDefaults defaults_;
    ScriptedServices services_;
    std::unique_ptr<ScanSession> session_;
    AccessDouble accessDouble_;
    std::unique_ptr<AccessController> access_;
    std::unique_ptr<TestSupport> support_object_;
    std::unique_ptr<AppsFixture> apps_;
    std::unique_ptr<ReclaimFixture> reclaim_;
    std::unique_ptr<AIHubFixture> ai_;
    std::unique_ptr<OcrFixture> ocr_;
};

QUICK_TEST_MAIN_WITH_SETUP(views, Setup)
#include "ViewsTestMain.moc"
