// SPDX-License-Identifier: MIT
#include "App/Shell/SingleInstance.hpp"

#include "AppTest.hpp"
#include "support/ScopedEnv.hpp"
#include "support/TempDir.hpp"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString qs(const std::string& path) {
    return QString::fromStdString(path);
}

// A folder of `bytes` bytes' path below `base`, made private to this user.
std::string longFolder(const std::string& base, std::size_t bytes) {
    // Sizes the last name so the whole path is exactly `bytes` long. For example, a 20-byte base
    // with 150 gives 129 'r's: 20 + 1 + 129 = 150. `bytes` must exceed base.size() + 1 for the
    // name to be non-empty.
    const std::string path = base + "/" + std::string(bytes - base.size() - 1, 'r');
    Fixture::makeDirs(path);
    ::chmod(path.c_str(), 0700);
    return path;
}

// Whether another open file description holds a lock on `path`.
bool isLocked(const std::string& path) {
    // A fresh open() gives a new open file description, so flock here conflicts with a lock held
    // elsewhere, even by this process.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // Only EWOULDBLOCK means someone else holds the lock; any other failure counts as not locked.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    // The first instance to claim starts listening. A second claim on the same path fails and
    // makes the first emit reopenRequested exactly once.
    void aSecondClaimAsksTheFirstToReopen() {
        TempDir dir;
        const QString path = QString::fromStdString(dir / "app.socket");
        SingleInstance first(path);
        // The spy is attached before anything can emit.
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        QVERIFY(first.claim());
        QVERIFY(first.isListening());

        SingleInstance second(path);
        QVERIFY(!second.claim());
        QVERIFY(!second.isListening());
        QVERIFY(reopened.wait(5000));
        QCOMPARE(reopened.count(), 1);
    }

    // release gives the path up for the next instance, and the released one cannot claim it again
    // while that instance runs.
    void aReleasedInstanceLetsTheNextOneIn() {
        TempDir dir;
        const QString path = QString::fromStdString(dir / "app.socket");
        SingleInstance first(path);
        QVERIFY(first.claim());
        first.release();
        SingleInstance next(path);
        QVERIFY(next.claim());
        QVERIFY(next.isListening());
        // The old one cannot take it back while the new one runs.
        QVERIFY(!first.claim(200));
    }

    // An empty file left at the socket path is not taken for a running instance: the claim
    // succeeds and listens.
    void aLeftoverSocketIsNoInstance() {
        TempDir dir;
        const QString path = QString::fromStdString(dir / "app.socket");
        Fixture::writeText(dir / "app.socket", "");
        SingleInstance instance(path);
        QVERIFY(instance.claim(200));
        QVERIFY(instance.isListening());
    }

    // standardPath uses the runtime folder only when it is absolute, exists as a real folder (not
    // a link), is owned by the effective user with mode 0700, and is short enough. Otherwise it
    // uses mervane-<uid> in the temporary folder. Either way the chosen folder must be a 0700
    // folder and the path fit in kMaxSocketPathBytes.
    void theSocketLivesInAPrivateFolderOfTheUser() {
        const std::string own = "/mervane-" + std::to_string(::getuid());
        struct Case {
            const char* name;
            std::function<std::string(const std::string& root)> runtime; // made in `root`
            bool inRuntime;                                              // else in the short folder
        };
        // Returns an empty path when chown fails, which also lands in the fallback the "another
        // user's" case expects.
        const auto made = [](const std::string& path, mode_t mode, uid_t owner) {
            Fixture::makeDirs(path);
            ::chmod(path.c_str(), mode);
            if (::chown(path.c_str(), owner, owner) != 0) return std::string();
            return path;
        };
        const Case cases[] = {
            {"runtime folder", [&](auto& r) { return made(r + "/run", 0700, ::geteuid()); }, true},
            {"none", [](auto&) { return std::string(); }, false},
            {"relative", [](auto&) { return std::string("run"); }, false},
            {"missing", [](auto& r) { return r + "/gone"; }, false},
            {"open to the group", [&](auto& r) { return made(r + "/run", 0770, ::geteuid()); },
             false},
            {"another user's", [&](auto& r) { return made(r + "/run", 0700, 65534); }, false},
            {"a link to ours",
             [&](auto& r) {
                 // A link to a private folder of ours is still refused; only the link itself
                 // counts.
                 made(r + "/real", 0700, ::geteuid());
                 Fixture::symlink(r + "/real", r + "/run");
                 return r + "/run";
             },
             false},
            {"150 bytes long", [](auto& r) { return longFolder(r, 150); }, false},
        };
        for (const Case& c : cases) {
            TempDir root;
            TempDir tmp;
            const std::string runtime = c.runtime(root.path());
            const QString path = SingleInstance::standardPath(qs(runtime), qs(tmp.path()));
            // substr(1) drops the leading slash, giving "mervane-<uid>" as a name inside tmp.
            const std::string expected = c.inRuntime ? runtime + "/mervane.socket"
                                                     : tmp / (own.substr(1) + "/mervane.socket");
            QVERIFY2(path == qs(expected), c.name);
            QVERIFY2(path.toUtf8().size() <= SingleInstance::kMaxSocketPathBytes, c.name);
            struct stat info {};
            // lstat on the folder checks the folder itself and would not follow a link.
            QVERIFY(::lstat(QFileInfo(path).path().toUtf8().constData(), &info) == 0);
            QVERIFY2(S_ISDIR(info.st_mode) && (info.st_mode & 0777) == 0700, c.name);
        }
    }

    // A mervane-<uid> folder in the shared place that belongs to someone else makes standardPath
    // return empty, with mode 0700 and 0777 alike. An empty path then claims at once without
    // listening. Our own folder left at 0777 is refused as well.
    void anotherUsersFolderInTheSharedPlaceIsNeverUsed() {
        // Made first by someone else, maybe with a lock in it that they hold.
        const std::string own = "/mervane-" + std::to_string(::getuid());
        for (const mode_t mode : {0700, 0777}) {
            TempDir tmp;
            Fixture::makeDirs(tmp / own.substr(1));
            ::chmod((tmp.path() + own).c_str(), mode);
            QCOMPARE(::chown((tmp.path() + own).c_str(), 65534, 65534), 0);
            // A lock file such as another user could leave, next to where the socket would go.
            Fixture::writeText(tmp.path() + own + "/mervane.socket.lock", "");
            const QString path = SingleInstance::standardPath(QString(), qs(tmp.path()));
            QCOMPARE(path, QString());
            // With no place to meet, every launch runs on its own.
            SingleInstance instance(path);
            QVERIFY(instance.claim(200));
            QVERIFY(!instance.isListening());
        }
        // Ours but open to everyone: someone may have put a lock in it meanwhile.
        TempDir tmp;
        Fixture::makeDirs(tmp.path() + own);
        ::chmod((tmp.path() + own).c_str(), 0777);
        QCOMPARE(SingleInstance::standardPath(QString(), qs(tmp.path())), QString());
    }

    // The fallback path chosen for an over-long runtime folder still lets a second launch reach
    // the first.
    void aLongRuntimeFolderStillGivesOneInstance() {
        TempDir root;
        TempDir tmp;
        const std::string runtime = longFolder(root.path(), 150);
        const QString path = SingleInstance::standardPath(qs(runtime), qs(tmp.path()));
        SingleInstance first(path);
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        QVERIFY(first.claim());
        QVERIFY(first.isListening());
        SingleInstance second(path);
        QVERIFY(!second.claim());
        QVERIFY(reopened.wait(5000));
    }

    // Linux's sun_path holds 108 bytes, so a 150-byte folder cannot be listened on. Both launches
    // then claim and run, and none is turned away.
    void anInstanceThatCannotListenTurnsNoLaunchAway() {
        // A socket path longer than a socket address holds.
        TempDir root;
        const QString path = qs(longFolder(root.path(), 150) + "/mervane.socket");
        SingleInstance first(path);
        QVERIFY(first.claim(200));
        QVERIFY(!first.isListening());
        SingleInstance second(path);
        QVERIFY(second.claim(200));
    }

    // The external flock command holds "<path>.lock" but never answers on the socket. The launch
    // then claims without listening instead of waiting on it or quitting.
    void aLockHeldByAProcessThatDoesNotAnswerTurnsNoLaunchAway() {
        TempDir dir;
        const QString path = qs(dir / "app.socket");
        QProcess holder;
        holder.start(QStringLiteral("flock"), {path + ".lock", "sleep", "60"});
        QVERIFY(holder.waitForStarted());
        // Waits until the child has really taken the lock before trying to claim.
        QTRY_VERIFY(isLocked(dir / "app.socket.lock"));
        SingleInstance launch(path);
        QVERIFY(launch.claim(200));
        QVERIFY(!launch.isListening());
        holder.kill();
        holder.waitForFinished();
    }

    // Runs the real application with XDG_RUNTIME_DIR set to a private folder and an offscreen
    // platform. It must exit normally with code 0, and this process must receive reopenRequested.
    void aSecondLaunchOfTheApplicationReopensThisOne() {
        TempDir runtime;
        ::chmod(runtime.path().c_str(), 0700);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           QString::fromStdString(runtime.path()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The same value is set in this process, so the default-constructed instance and the child
        // resolve the same socket path.
        const ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path());
        SingleInstance running;
        QSignalSpy reopened(&running, &SingleInstance::reopenRequested);
        QVERIFY(running.claim());

        QProcess launch;
        launch.setProcessEnvironment(environment);
        launch.start(QStringLiteral(MERVANE_APP_EXECUTABLE), {});
        QVERIFY(launch.waitForFinished(60000));
        QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.exitCode(), 0);
        QVERIFY(reopened.wait(5000));
    }
};

MERVANE_APP_TEST(SingleInstanceTest);
#include "SingleInstanceTest.moc"
