// SPDX-License-Identifier: MIT
#include "App/Shell/LoginItem.hpp"

#include "AppTest.hpp"
#include "support/TempDir.hpp"
#include "support/WithoutPrivileges.hpp"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <filesystem>
#include <sys/stat.h>

namespace {

using Status = LoginItem::Status;

// An autostart folder of its own and an executable to start, at a path with a space.
struct Autostart {
    // Each Autostart gets a fresh temporary folder, so the cases run in a loop never see one
    // another's entry or executable.
    TempDir dir;
    // The executable sits under "My Apps", so any path LoginItem writes or reads back has to
    // survive a space.
    LoginItem::Place place{dir / "config/autostart/mervane.desktop", dir / "My Apps/mervane"};

    // The target has to exist and be runnable, because an Exec naming a path that is not there
    // reads as notFound (see the "target gone" case).
    Autostart() {
        Fixture::writeText(place.executable, "#!/bin/sh\n");
        ::chmod(place.executable.c_str(), 0755);
    }
    void writeEntry(const std::string& text) const { Fixture::writeText(place.entryPath, text); }
    std::string entry() const {
        return Fixture::exists(place.entryPath) ? Fixture::readText(place.entryPath) : "<none>";
    }
    // A hand-written entry starting our executable, with `extra` lines.
    std::string entryWith(const std::string& extra) const {
        // The Exec value comes from LoginItem::execArgument, so a hand-written entry names the
        // executable in the same form the code under test writes and parses.
        return "[Desktop Entry]\nType=Application\nExec=" +
               LoginItem::execArgument(place.executable) + "\n" + extra;
    }
};

} // namespace

class LoginItemTest : public QObject {
    Q_OBJECT

private slots:
    // The cases map entries to statuses. Hidden=true reads as notRegistered, and
    // X-GNOME-Autostart-enabled=false reads as requiresApproval. An absolute Exec path that does
    // not exist gives notFound, while a bare program name found on PATH ("sh") counts as enabled.
    // An Exec key outside the [Desktop Entry] group is not read, so that entry is notFound.
    void statusFollowsTheEntry() {
        struct Case {
            const char* name;
            std::optional<std::string> entry; // nullopt: no file; "<ours>": entryWith(extra)
            std::string extra;
            Status expected;
        };
        const Case cases[] = {
            {"no entry", std::nullopt, "", Status::notRegistered},
            {"ours", "<ours>", "", Status::enabled},
            {"hidden", "<ours>", "Hidden=true\n", Status::notRegistered},
            {"switched off", "<ours>", "X-GNOME-Autostart-enabled=false\n",
             Status::requiresApproval},
            {"switched on", "<ours>", "X-GNOME-Autostart-enabled=true\n", Status::enabled},
            {"target gone", "[Desktop Entry]\nExec=/nowhere/mervane --x\n", "", Status::notFound},
            {"program on PATH", "[Desktop Entry]\nExec=sh -c true\n", "", Status::enabled},
            {"Exec in another group", "[Other]\nExec=sh\n[Desktop Entry]\nType=Application\n", "",
             Status::notFound},
        };
        for (const Case& c : cases) {
            Autostart autostart;
            // nullopt writes no file, the "<ours>" marker is replaced by entryWith(extra), and any
            // other text is written verbatim.
            if (c.entry)
                autostart.writeEntry(*c.entry == "<ours>" ? autostart.entryWith(c.extra)
                                                          : *c.entry);
            QVERIFY2(LoginItem::status(autostart.place) == c.expected, c.name);
        }
    }

    // setEnabled must succeed in every case and rewrite the file only when the current state
    // differs from the wish. "on while on" carries a "# mine" comment that would vanish on any
    // rewrite. "off while hidden" stays as it is because a hidden entry already reads as off.
    void changesOnlyWhatDiffersFromTheWish() {
        struct Case {
            const char* name;
            std::optional<std::string> extra; // nullopt: no entry
            bool wanted;
            bool untouched; // the entry stays byte for byte (or stays absent)
            Status after;
        };
        const Case cases[] = {
            {"on while on", "# mine\n", true, true, Status::enabled},
            {"off while off", std::nullopt, false, true, Status::notRegistered},
            {"off while hidden", "Hidden=true\n", false, true, Status::notRegistered},
            {"on while off", std::nullopt, true, false, Status::enabled},
            {"on while switched off", "X-GNOME-Autostart-enabled=false\n", true, false,
             Status::enabled},
            {"off while on", "", false, false, Status::notRegistered},
            {"off while switched off", "X-GNOME-Autostart-enabled=false\n", false, false,
             Status::notRegistered},
        };
        for (const Case& c : cases) {
            Autostart autostart;
            if (c.extra) autostart.writeEntry(autostart.entryWith(*c.extra));
            const std::string before = autostart.entry();
            QVERIFY2(LoginItem::setEnabled(c.wanted, autostart.place), c.name);
            // Comparing the equality with the flag fails both an unexpected rewrite and a rewrite
            // that should have happened but did not.
            QVERIFY2((autostart.entry() == before) == c.untouched, c.name);
            QVERIFY2(LoginItem::status(autostart.place) == c.after, c.name);
        }
    }

    // An entry whose target is gone is replaced by a working one when enabling, and is deleted
    // outright when disabling.
    void aMissingTargetIsRegisteredAfreshOrRemoved() {
        Autostart autostart;
        autostart.writeEntry("[Desktop Entry]\nExec=/nowhere/mervane\n");
        QVERIFY(LoginItem::status(autostart.place) == Status::notFound);
        QVERIFY(LoginItem::setEnabled(true, autostart.place));
        QVERIFY(LoginItem::status(autostart.place) == Status::enabled);

        // The broken entry is written again, because the first half replaced it with a working
        // one.
        autostart.writeEntry("[Desktop Entry]\nExec=/nowhere/mervane\n");
        QVERIFY(LoginItem::setEnabled(false, autostart.place));
        QVERIFY(!Fixture::exists(autostart.place.entryPath));
    }

    // A fresh registration quotes the path in double quotes on its own Exec line and begins with
    // the group header.
    void theExecLineCarriesAnyPathWhole() {
        Autostart autostart;
        QVERIFY(LoginItem::setEnabled(true, autostart.place));
        const std::string entry = autostart.entry();
        QVERIFY(entry.find("\nExec=\"" + autostart.place.executable + "\"\n") != std::string::npos);
        QVERIFY(entry.starts_with("[Desktop Entry]\n"));

        // These paths bring in a space, a double quote, shell expansions, a backslash, a tab, a
        // newline, non-ASCII letters and a trailing backslash. Each must come back unchanged
        // through execProgram.
        const std::string paths[] = {
            "/opt/My Apps/mervane", "/a\"b/c",    "/$HOME/`id`/x", R"(/back\slash/x)",
            "/tab\there",           "/new\nline", "/ü/ñ app",      R"(/ends\)",
        };
        for (const std::string& path : paths) {
            const auto text = LoginItem::entryText(path);
            QVERIFY(text);
            // One line per key: nothing in the path breaks the entry apart.
            QCOMPARE(std::count(text->begin(), text->end(), '\n'), 7);
            QCOMPARE(LoginItem::execProgram(*text), std::optional<std::string>(path));
        }
        // entryText refuses a relative path, any "%" (it would start a field code), a byte
        // sequence that is not valid UTF-8, and a control character such as BEL.
        QVERIFY(!LoginItem::entryText("relative/mervane"));
        QVERIFY(!LoginItem::entryText("/50% off/%f %u"));
        QVERIFY(!LoginItem::entryText("/not\xff/utf8"));
        QVERIFY(!LoginItem::entryText(std::string("/bell\a")));
    }

    void aPercentInThePathIsNeverReportedOn() {
        // GLib looks for the program as written, "%%" and all, finds none and drops the
        // entry; a single "%" would start a field code instead.
        Autostart autostart;
        // The executable is moved after construction, so the script made by the constructor is
        // left unused.
        autostart.place.executable = autostart.dir / "50% off/mervane";
        Fixture::writeText(autostart.place.executable, "#!/bin/sh\n");
        ::chmod(autostart.place.executable.c_str(), 0755);
        // Refusing to register writes nothing at all, so status stays notRegistered and no partial
        // entry is left behind.
        QVERIFY(!LoginItem::setEnabled(true, autostart.place));
        QCOMPARE(autostart.entry(), std::string("<none>"));
        QVERIFY(LoginItem::status(autostart.place) == Status::notRegistered);

        // As written before: the entry stays, and reads as off.
        autostart.writeEntry(autostart.entryWith(""));
        // The hand-written Exec carries the percent doubled, which is the form GLib then fails to
        // find.
        QVERIFY(autostart.entry().find("50%% off") != std::string::npos);
        QVERIFY(LoginItem::status(autostart.place) == Status::notFound);
        QVERIFY(LoginItem::setEnabled(false, autostart.place));
        QCOMPARE(autostart.entry(), std::string("<none>"));
    }

    // For each awkward folder name, status reads enabled exactly when `gio launch` on the entry
    // exits with 0, so LoginItem and a GLib-based desktop agree.
    void whatReadsAsOnGLibLoadsToo() {
        // A desktop built on GLib is the peer: it loads an entry or drops it.
        const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
        if (gio.isEmpty()) QSKIP("GLib's gio tool is not installed");
        for (const std::string folder :
             {"My Apps", "a\"quote", "$HOME `id`", R"(back\slash)", "ü ñ", "50% off"}) {
            Autostart autostart;
            autostart.place.executable = autostart.dir / (folder + "/mervane");
            Fixture::writeText(autostart.place.executable, "#!/bin/sh\n");
            ::chmod(autostart.place.executable.c_str(), 0755);
            // The result is ignored on purpose: for the "50% off" folder setEnabled writes
            // nothing, so the entry is written by hand to give gio something to judge.
            LoginItem::setEnabled(true, autostart.place);
            if (!Fixture::exists(autostart.place.entryPath))
                autostart.writeEntry(autostart.entryWith(""));
            QProcess launch;
            launch.start(
                gio, {QStringLiteral("launch"), QString::fromStdString(autostart.place.entryPath)});
            // Allows gio up to 10 seconds to finish.
            QVERIFY(launch.waitForFinished(10000));
            const bool loads = launch.exitCode() == 0;
            QVERIFY2(loads == (LoginItem::status(autostart.place) == Status::enabled),
                     folder.c_str());
        }
    }

    // runningExecutable reads /proc/<pid>/exe for a copy of sleep under a path with a space. After
    // the file is replaced, it still returns the bare path, without " (deleted)". Once the file is
    // gone, it returns an empty string.
    void aReplacedExecutableIsFoundByItsPath() {
        // An upgrade in place: the running file is replaced, and the kernel marks the old
        // one " (deleted)" in /proc/<pid>/exe.
        TempDir dir;
        const std::string program = dir / "My Apps/mervane";
        Fixture::makeDirs(dir / "My Apps");
        // A private copy lets the running file be replaced without touching /bin/sleep.
        std::filesystem::copy_file("/bin/sleep", program);
        QProcess running;
        running.start(QString::fromStdString(program), {QStringLiteral("60")});
        QVERIFY(running.waitForStarted());
        const std::string link = "/proc/" + std::to_string(running.processId()) + "/exe";
        QCOMPARE(LoginItem::runningExecutable(link), program);

        // Renaming over the path unlinks the running inode in one step, which is what makes the
        // kernel append " (deleted)".
        std::filesystem::copy_file("/bin/sleep", program + ".new");
        std::filesystem::rename(program + ".new", program);
        QCOMPARE(std::filesystem::read_symlink(link).string(), program + " (deleted)");
        QCOMPARE(LoginItem::runningExecutable(link), program);
        const auto text = LoginItem::entryText(LoginItem::runningExecutable(link));
        QVERIFY(text && text->find("deleted") == std::string::npos);

        // Removed without a successor: nothing to register.
        std::filesystem::remove(program);
        QCOMPARE(LoginItem::runningExecutable(link), std::string());
        // The copy would otherwise sleep for its full 60 seconds.
        running.kill();
        running.waitForFinished();
    }

    // Two cases. A plain file where the autostart folder should be makes enabling fail, and
    // nothing becomes registered. A read-only (0555) autostart folder makes disabling fail without
    // privileges, and the entry still reads as enabled.
    void anUnwritableFolderLeavesTheRegistrationAsItWas() {
        // A file where the autostart folder should be stops even root.
        Autostart blocked;
        Fixture::writeText(blocked.dir / "config/autostart", "not a folder");
        QVERIFY(!LoginItem::setEnabled(true, blocked.place));
        QVERIFY(LoginItem::status(blocked.place) == Status::notRegistered);

        Autostart readOnly;
        readOnly.writeEntry(readOnly.entryWith(""));
        const std::string folder = readOnly.dir / "config/autostart";
        ::chmod(readOnly.dir.path().c_str(), 0755);
        ::chmod((readOnly.dir / "config").c_str(), 0755);
        ::chmod((readOnly.dir / "My Apps").c_str(), 0755);
        ::chmod(folder.c_str(), 0555);
        const auto result = withoutPrivileges([&] {
            return !LoginItem::setEnabled(false, readOnly.place) &&
                   LoginItem::status(readOnly.place) == Status::enabled;
        });
        ::chmod(folder.c_str(), 0755);
        // An empty result means the block could not be run without privileges on this machine.
        if (!result) QSKIP("cannot run without privileges here");
        QVERIFY(*result);
    }
};

MERVANE_APP_TEST(LoginItemTest);
#include "LoginItemTest.moc"
