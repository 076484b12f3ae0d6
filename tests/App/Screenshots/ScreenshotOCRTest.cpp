// SPDX-License-Identifier: MIT
#include "App/Screenshots/ScreenshotOCR.hpp"

#include "AppTest.hpp"
#include "support/Gate.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/TempDir.hpp"

#include <QElapsedTimer>
#include <QtTest>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A Desktop in a temporary folder and a watcher over it whose recogniser returns the
// file's contents and notes every path it was given. With a gate, each recognition
// waits there first, as one stuck on a hard image would.
struct Watcher {
    // Shared with the recogniser, which may run on after the watcher is gone.
    struct Log {
        // Guards `read`, which recognitions append to from worker threads while the test thread
        // reads it through readCount and readNames.
        std::mutex mutex;
        std::vector<std::string> read;
        // Null when no gate was given, in which case recognitions run straight through.
        std::shared_ptr<Gate> gate;
    };
    TempDir dir;
    // The folder watched when no folders are passed; the constructor creates it, so it exists
    // before start().
    std::string desktop = dir / "Desktop";
    MemoryDefaults defaults;
    // Held through a shared_ptr so the recogniser's copy keeps the log alive even if it finishes
    // after this watcher is destroyed.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::unique_ptr<ScreenshotOCR> ocr;

    // An empty `folders` means the Desktop alone; `gate`, when given, holds every recognition
    // until the test opens it.
    explicit Watcher(std::vector<std::string> folders = {}, std::shared_ptr<Gate> gate = {}) {
        Fixture::makeDirs(desktop);
        log->gate = std::move(gate);
        ScreenshotOCRConfig config;
        config.defaults = &defaults;
        config.folders = folders.empty() ? std::vector<std::string>{desktop} : std::move(folders);
        // Captures a copy of the shared_ptr rather than `this`, so the lambda never touches the
        // Watcher itself.
        config.recognize = [log = log](const std::string& path) {
            {
                // The path is recorded before the gate, so readCount counts recognitions begun,
                // including those still held at the gate.
                std::lock_guard lock(log->mutex);
                log->read.push_back(path);
            }
            if (log->gate) log->gate->pass();
            // The file's contents stand as its recognised text; an empty file gives empty text.
            return Fixture::readText(path);
        };
        // A fixed front application, so the tests can expect suggestions ending in "-MyApp".
        config.frontApplication = [] { return std::string("My App"); };
        ocr = std::make_unique<ScreenshotOCR>(std::move(config));
    }
    // The OCR object goes first; only then is the gate opened so held recognitions can return, and
    // the wait for an empty gate keeps their threads from running past the test.
    ~Watcher() {
        ocr.reset();
        if (log->gate) {
            log->gate->open();
            log->gate->waitUntilEmpty();
        }
    }
    // Recognitions begun so far, finished or not.
    std::size_t readCount() {
        std::lock_guard lock(log->mutex);
        return log->read.size();
    }
    // Sorted as strings, so "Screenshot 100.png" comes before "Screenshot 99.png" because '1'
    // sorts before '9'.
    std::vector<std::string> readNames() {
        std::lock_guard lock(log->mutex);
        std::vector<std::string> names;
        for (const std::string& path : log->read)
            names.push_back(std::filesystem::path(path).filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // `count` screenshots on the Desktop, each modified a second after the one before.
    void writeScreenshots(int count) {
        for (int i = 1; i <= count; ++i) {
            const std::string path = desktop + "/Screenshot " + std::to_string(i) + ".png";
            Fixture::writeText(path, "Shot " + std::to_string(i));
            // Access and modification time are both set to a fixed epoch second plus i, so a
            // higher number is always the newer file; Screenshot 100 is the newest of a hundred.
            const timespec times[2] = {{1'700'000'000 + i, 0}, {1'700'000'000 + i, 0}};
            ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        }
    }
    // Names in the order pending() keeps them, which the tests show is newest first.
    std::vector<std::string> pendingNames() const {
        std::vector<std::string> names;
        for (const OCRJob& job : ocr->pending())
            names.push_back(job.originalName);
        return names;
    }
};

// Counts this process's open descriptors that are inotify instances, to check how many watches
// start and stop leave open.
int inotifyDescriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        // The error_code form means a descriptor that closes during the listing reads as an empty
        // path and is skipped instead of throwing.
        if (std::filesystem::read_symlink(entry.path(), error).string() == "anon_inode:inotify")
            ++count;
    }
    return count;
}

} // namespace

class ScreenshotOCRTest : public QObject {
    Q_OBJECT

private slots:
    // Only regular files whose names start with a screenshot prefix, in any letter case, are
    // proposed; notes.png, the Screenshots folder and the FIFO are passed over, giving four reads.
    void firstStartProposesRegularFilesWithAPrefix() {
        Watcher w;
        Fixture::writeText(w.desktop + "/Screenshot 1.png", "Alpha\nmore");
        Fixture::writeText(w.desktop + "/SCREEN SHOT 2.png", "Beta");
        // Empty contents mean empty text, so the suggestion falls back to "Screenshot" plus the
        // app name.
        Fixture::writeText(w.desktop + "/cleanshot 3.jpg", "");
        Fixture::writeText(w.desktop + "/Kapture 4.gif", "Delta");
        Fixture::writeText(w.desktop + "/notes.png", "Not a screenshot");
        Fixture::makeDirs(w.desktop + "/Screenshots");
        // A FIFO with a screenshot prefix; opening it to read with no writer would block.
        QCOMPARE(::mkfifo((w.desktop + "/screenshot fifo").c_str(), 0600), 0);

        // The spy is made before start() so the single watchingChanged emission is caught.
        QSignalSpy watching(w.ocr.get(), &ScreenshotOCR::watchingChanged);
        w.ocr->start();
        QVERIFY(w.ocr->watching());
        QCOMPARE(watching.count(), 1);
        // waitForIdle returns once the recognitions started by the first scan are done.
        QVERIFY(w.ocr->waitForIdle());
        QCOMPARE(w.readCount(), 4u);
        auto names = w.pendingNames();
        std::sort(names.begin(), names.end());
        QCOMPARE(names, (std::vector<std::string>{"Kapture 4.gif", "SCREEN SHOT 2.png",
                                                  "Screenshot 1.png", "cleanshot 3.jpg"}));
        for (const OCRJob& job : w.ocr->pending()) {
            QCOMPARE(job.id, w.desktop + "/" + job.originalName);
            QCOMPARE(job.path, job.id);
            QCOMPARE(job.appName, std::string("My App"));
            QVERIFY(w.ocr->seen().contains(job.path));
            if (job.originalName == "Screenshot 1.png") {
                QCOMPARE(job.text, std::string("Alpha\nmore"));
                // The first line of the text, "Alpha", joined to the app name with its space
                // removed.
                QCOMPARE(job.suggested, std::string("Alpha-MyApp"));
            }
            if (job.originalName == "cleanshot 3.jpg")
                QCOMPARE(job.suggested, std::string("Screenshot-MyApp"));
        }
        // Only the four proposed paths are marked seen; the skipped entries are not.
        QCOMPARE(w.ocr->seen().size(), 4u);

        // A file written later comes in front.
        Fixture::writeText(w.desktop + "/Screenshot 5.png", "Echo");
        // QTRY because the new file reaches the watcher through a filesystem event, not at once.
        QTRY_COMPARE(w.ocr->pending().size(), 5u);
        QCOMPARE(w.ocr->pending().front().suggested, std::string("Echo-MyApp"));
    }

    // stop() ends watching but keeps pending and seen, so a restart rescans and reads only new
    // paths.
    void stopAndStartKeepPendingAndSeen() {
        Watcher w;
        Fixture::writeText(w.desktop + "/Screenshot 1.png", "One");
        w.ocr->start();
        QVERIFY(w.ocr->waitForIdle());
        QCOMPARE(w.ocr->pending().size(), 1u);

        w.ocr->stop();
        QVERIFY(!w.ocr->watching());
        Fixture::writeText(w.desktop + "/Screenshot 2.png", "Two");
        // Gives any event for Screenshot 2 time to arrive, to show none is handled while stopped.
        QTest::qWait(200);
        QVERIFY(w.ocr->waitForIdle());
        QCOMPARE(w.readCount(), 1u); // not watched while stopped

        w.ocr->start();
        QVERIFY(w.ocr->waitForIdle());
        // Screenshot 1 is already in seen, so the rescan on start reads Screenshot 2 alone.
        QCOMPARE(w.readCount(), 2u); // only the path not yet seen
        QCOMPARE(w.pendingNames(),
                 (std::vector<std::string>{"Screenshot 2.png", "Screenshot 1.png"}));
    }

    // Pending holds at most twelve; the thirteenth pushes out Screenshot 1, which stays in seen
    // and so is not read again on a later scan.
    void keepsTwelveAndNeverProposesADroppedPathAgain() {
        Watcher w;
        w.ocr->start();
        for (int i = 1; i <= 13; ++i) {
            Fixture::writeText(w.desktop + "/Screenshot " + std::to_string(i) + ".png", "t");
            // Waiting for each read before the next file makes the pending order follow the write
            // order.
            QTRY_COMPARE(w.readCount(), static_cast<std::size_t>(i)); // one finishes at a time
            QVERIFY(w.ocr->waitForIdle());
        }
        QCOMPARE(w.ocr->pending().size(), 12u);
        QCOMPARE(w.ocr->pending().front().originalName, std::string("Screenshot 13.png"));
        QCOMPARE(w.ocr->pending().back().originalName, std::string("Screenshot 2.png"));
        // Starting again while already watching rescans the folder; the unchanged read count shows
        // the dropped Screenshot 1 is not proposed again.
        w.ocr->start();
        QVERIFY(w.ocr->waitForIdle());
        QCOMPARE(w.readCount(), 13u);
        QCOMPARE(w.ocr->pending().size(), 12u);
    }

    // A file still open for writing is skipped by a scan and read only after it is closed, so its
    // whole contents are recognised.
    void aSlowlyWrittenFileIsReadOnceComplete() {
        Watcher w;
        w.ocr->start();
        QVERIFY(w.ocr->waitForIdle());
        // Kept open across the other file's write, so the slow file is still being written when
        // the folder is rescanned.
        std::ofstream slow(w.desktop + "/Screenshot slow.png");
        slow << "first half" << std::flush;
        QTest::qWait(100);
        // Another file closing meanwhile makes the folder be looked at again.
        Fixture::writeText(w.desktop + "/Screenshot other.png", "other");
        QTRY_COMPARE(w.ocr->pending().size(), 1u);
        // Extra time to show the slow file is still not read after that rescan.
        QTest::qWait(200);
        QVERIFY(w.ocr->waitForIdle());
        QCOMPARE(w.readCount(), 1u);
        // Closing the stream is what lets the next look at the folder pick the file up.
        slow << " and the rest";
        slow.close();
        QTRY_COMPARE(w.ocr->pending().size(), 2u);
        QCOMPARE(w.ocr->pending().front().text, std::string("first half and the rest"));
        QCOMPARE(w.readCount(), 2u);
    }

    // startIfAllowed follows the "ostrel.ocr.enabled" setting, which starts unset here and so
    // counts as off; however many starts come, at most one inotify descriptor is open, and stop()
    // closes it.
    void oneDescriptorWhateverTheStarts() {
        Watcher w;
        // Other tests or Qt may hold inotify descriptors of their own, so counts are taken
        // relative to this one.
        const int before = inotifyDescriptors();
        w.ocr->start();
        w.ocr->startIfAllowed(); // switched off: stops
        QCOMPARE(inotifyDescriptors(), before);
        QVERIFY(!w.ocr->watching());
        w.defaults.setValue("ostrel.ocr.enabled", true);
        w.ocr->startIfAllowed();
        w.ocr->startIfAllowed();
        w.ocr->start();
        QVERIFY(w.ocr->watching());
        QCOMPARE(inotifyDescriptors(), before + 1);
        w.ocr->stop();
        QCOMPARE(inotifyDescriptors(), before);
        QVERIFY(w.ocr->waitForIdle());
    }

    // A folder whose parent is missing leaves nothing to watch; one whose parent exists is watched
    // through that parent until the folder appears.
    void foldersThatAreMissingOrAppearLater() {
        TempDir root;
        {
            // This first watcher lives only in this scope, so it is gone before the second is
            // made.
            Watcher w({root / "none/Desktop"});
            w.ocr->start();
            QVERIFY(!w.ocr->watching());
        }
        // GNOME makes its Screenshots folder with the first screenshot.
        Fixture::makeDirs(root / "Pictures");
        const std::string shots = root / "Pictures/Screenshots";
        // One missing folder beside one that can still appear is enough to be watching.
        Watcher w({root / "none/Desktop", shots});
        w.ocr->start();
        QVERIFY(w.ocr->watching());
        Fixture::makeDirs(shots);
        Fixture::writeText(shots + "/Screenshot from 2024-05-01 10-20-30.png", "Late");
        QTRY_COMPARE(w.ocr->pending().size(), 1u);
        QCOMPARE(w.ocr->pending().front().path, shots + "/Screenshot from 2024-05-01 10-20-30.png");
        // Removed and made again, it is watched again.
        Fixture::removeTree(shots);
        // Gives the removal time to be noticed before the folder is made again.
        QTest::qWait(100);
        Fixture::makeDirs(shots);
        Fixture::writeText(shots + "/Screenshot again.png", "Again");
        QTRY_COMPARE(w.ocr->pending().size(), 2u);
        // With its parent gone too, nothing is left to watch.
        Fixture::removeTree(root / "Pictures");
        QTRY_VERIFY(!w.ocr->watching());
    }

    // With the gate shut, kMaxReading recognitions run and the rest wait newest first; stop()
    // drops the waiting ones, while the ones already reading still publish.
    void aFloodWaitsInASmallQueueNewestFirstAndStopDropsIt() {
        auto gate = std::make_shared<Gate>();
        Watcher w({}, gate);
        w.writeScreenshots(100);
        w.ocr->start();
        // The two held at the gate are the two newest, 100 and 99.
        QTRY_COMPARE(gate->arrived(), ScreenshotOCR::kMaxReading);
        QCOMPARE(w.readNames(),
                 (std::vector<std::string>{"Screenshot 100.png", "Screenshot 99.png"}));
        // All hundred are marked seen at the scan, read or not, which is why a restart reads none
        // of the dropped ones.
        QCOMPARE(w.ocr->seen().size(), 100u);

        w.ocr->stop();
        gate->open();
        QVERIFY(w.ocr->waitForIdle());
        // What waited at stop() is never read; what was under way still publishes.
        QCOMPARE(w.readCount(), 2u);
        QCOMPARE(w.ocr->pending().size(), 2u);
        w.ocr->start();
        QVERIFY(w.ocr->waitForIdle());
        QCOMPARE(w.readCount(), 2u);
    }

    // Without a stop, the waiting queue drains once the gate opens, but a flood of a hundred only
    // ever queued the newest.
    void aFloodKeepsOnlyTheNewestWaiting() {
        auto gate = std::make_shared<Gate>();
        Watcher w({}, gate);
        w.writeScreenshots(100);
        w.ocr->start();
        QTRY_COMPARE(gate->arrived(), ScreenshotOCR::kMaxReading);
        gate->open();
        QVERIFY(w.ocr->waitForIdle());
        // Of the hundred, only the newest that fitted in the queue: 100 down to 89.
        QCOMPARE(w.readCount(), ScreenshotOCR::kMaxWaiting);
        for (const std::string& name : w.readNames())
            QVERIFY2(std::stoi(name.substr(11)) >= 89, name.c_str());
        QCOMPARE(w.ocr->pending().size(), 12u);
    }

    // Destroying the watcher while recognitions are stuck must return at once; opening the gate
    // afterwards lets the two held ones finish, and the other four are never read.
    void destroyingNeverWaitsForRecognitions() {
        // What quitting does while recognitions are stuck.
        auto gate = std::make_shared<Gate>();
        Watcher w({}, gate);
        w.writeScreenshots(6);
        w.ocr->start();
        QTRY_COMPARE(gate->arrived(), ScreenshotOCR::kMaxReading);
        QElapsedTimer clock;
        clock.start();
        w.ocr.reset();
        const qint64 elapsedMs = clock.elapsed();
        gate->open();
        // waitUntilEmpty confirms the held recognitions did return once released.
        QVERIFY(gate->waitUntilEmpty());
        // A guard against a wait, far above what a destructor that joins nothing takes.
        QVERIFY2(elapsedMs < 2000, qPrintable(QString::number(elapsedMs)));
        QCOMPARE(w.readCount(), 2u);
    }

    // apply renames to the suggestion plus the original extension, adding -2, -3 and so on until a
    // name is free; a name with no extension, or a folder, gets the bare suggestion.
    void applyTakesTheFirstFreeName() {
        struct Case {
            // A trailing "/" is stripped below and marks the entry as a folder.
            const char* name; // the screenshot, a folder when it ends in "/"
            const char* suggested;
            std::vector<std::string> present; // names already there; "@x" a dangling link x
            const char* expected;
        };
        const Case cases[] = {
            {"Screenshot a.png", "Title", {}, "Title.png"},
            {"Screenshot a.png", "Title", {"Title.png"}, "Title-2.png"},
            {"Screenshot a.png", "Title", {"Title.png", "Title-2.png"}, "Title-3.png"},
            {"Screenshot a", "Title", {}, "Title"},
            {"Screenshots/", "Title", {}, "Title"},
            {"Title.png", "Title", {}, "Title-2.png"}, // its own name is taken
            {"Screenshot a.png", "Title", {"@Title.png"}, "Title-2.png"},
        };
        // A fresh Watcher per case, so files from one case never block a name in another.
        for (const Case& c : cases) {
            Watcher w;
            std::string name = c.name;
            const bool folder = name.ends_with('/');
            if (folder) name.pop_back();
            const std::string path = w.desktop + "/" + name;
            if (folder)
                Fixture::makeDirs(path);
            else
                Fixture::writeText(path, "mine");
            for (const std::string& other : c.present) {
                // A link to a missing target still occupies its name, so it must count as taken
                // and be left as it is.
                if (other.starts_with('@'))
                    Fixture::symlink("/nonexistent", w.desktop + "/" + other.substr(1));
                else
                    Fixture::writeText(w.desktop + "/" + other, "theirs");
            }
            const OCRJob job{path, path, name, "", c.suggested, ""};
            w.ocr->addJob(job);
            // The expected name is the failure message, so a failing case names itself.
            QVERIFY2(w.ocr->apply(job), c.expected);
            QVERIFY(w.ocr->pending().empty());
            const std::string target = w.desktop + "/" + c.expected;
            // The file must no longer sit at its old name unless that name was the target.
            QVERIFY2(!Fixture::exists(path) || path == target, c.expected);
            // The renamed file keeps its own contents.
            if (!folder) QCOMPARE(Fixture::readText(target), std::string("mine"));
            // Every file already present keeps its name and contents.
            for (const std::string& other : c.present) {
                if (other.starts_with('@'))
                    QVERIFY(std::filesystem::is_symlink(w.desktop + "/" + other.substr(1)));
                else
                    QCOMPARE(Fixture::readText(w.desktop + "/" + other), std::string("theirs"));
            }
        }
    }

    // apply on a file that has gone returns false, keeps the job, emits pendingChanged once and
    // records a reason that pendingList shows as the row's error.
    void aFailedRenameKeepsTheJobAndSaysWhy() {
        Watcher w;
        const std::string path = w.desktop + "/Screenshot gone.png";
        w.ocr->addJob({path, path, "Screenshot gone.png", "", "Title", ""});
        w.ocr->addJob({w.desktop + "/b.png", w.desktop + "/b.png", "b.png", "", "B", ""});
        QSignalSpy changed(w.ocr.get(), &ScreenshotOCR::pendingChanged);
        QVERIFY(!w.ocr->apply(QString::fromStdString(path)));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(w.ocr->pending().size(), 2u);
        QCOMPARE(w.ocr->failure(path),
                 std::optional<std::string>("Not renamed: the file is no longer there."));
        // Row 1 is the failed job, because b.png was added after it and pending lists newest
        // first.
        const QVariantMap row = w.ocr->pendingList().at(1).toMap();
        QCOMPARE(row.value("id").toString(), QString::fromStdString(path));
        QCOMPARE(row.value("error").toString(),
                 QStringLiteral("Not renamed: the file is no longer there."));
        // The other row has no failure, so its error is empty.
        QCOMPARE(w.ocr->pendingList().at(0).toMap().value("error").toString(), QString());

        // The file is back: the next try renames it and the reason goes.
        Fixture::writeText(path, "x");
        // With the file back, the same id renames it, and the stored reason is cleared.
        QVERIFY(w.ocr->apply(QString::fromStdString(path)));
        QCOMPARE(w.pendingNames(), std::vector<std::string>{"b.png"});
        QVERIFY(!w.ocr->failure(path));
        QVERIFY(Fixture::exists(w.desktop + "/Title.png"));

        // skip drops the job without renaming anything.
        w.ocr->skip(QString::fromStdString(w.desktop + "/b.png"));
        QVERIFY(w.ocr->pending().empty());
        // An id with no job behind it is refused.
        QVERIFY(!w.ocr->apply(QStringLiteral("/no/such/job")));
    }
};

MERVANE_APP_TEST(ScreenshotOCRTest);
#include "ScreenshotOCRTest.moc"
