// SPDX-License-Identifier: MIT
#include "App/Apps/AppsController.hpp"
#include "Engine/Apps/AppEngine.hpp"

#include "AppTest.hpp"
#include "support/AppFixture.hpp"
#include "support/IsolatedHome.hpp"
#include "support/ScriptedServices.hpp"

#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>

namespace {

// Holds each leftovers computation until the test lets that application's through.
class Gate {
public:
    // An opened path stays open, so a later wait on it returns at once; notify_all wakes every
    // waiting job.
    void open(const std::string& path) {
        std::lock_guard lock(mutex_);
        open_.insert(path);
        changed_.notify_all();
    }
    void wait(const std::string& path) {
        std::unique_lock lock(mutex_);
        // The predicate covers a path opened before the wait began and spurious wakeups.
        changed_.wait(lock, [&] { return open_.count(path) > 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> open_;
};

// The path follows from the name, e.g. "A" gives "/apps/A.desktop".
AppRecord app(const std::string& name, std::optional<std::string> id, std::int64_t size = 1) {
    return {name, "/apps/" + name + ".desktop", std::move(id), size};
}

QStringList namesOf(const std::vector<AppRecord>& apps) {
    QStringList names;
    for (const AppRecord& a : apps)
        names.append(QString::fromStdString(a.name));
    return names;
}

// A controller over a fixed list whose leftovers wait at the gate.
struct Fixed {
    Gate gate;
    std::unique_ptr<AppsController> controller;

    explicit Fixed(std::vector<AppRecord> apps) {
        AppsConfig config;
        // Each listing returns a copy of the same fixed list.
        config.listApps = [apps] { return apps; };
        // Each job blocks until its application's path is opened, then reports one 10-byte cache:
        // an application of size 1 totals 11.
        config.leftovers = [this](const AppRecord& a, const std::vector<AppRecord>&) {
            gate.wait(a.path);
            Leftovers left;
            left.app = {a.name, a.path, a.size};
            left.forAllUsers = false;
            left.caches = {{a.name + "-cache", "/cache/" + a.name, 10}};
            left.total = a.size + 10;
            return left;
        };
        controller = std::make_unique<AppsController>(config);
        // The listing is waited for, so tests start with every record listed and no leftovers
        // requested.
        controller->load();
        controller->waitForIdle();
    }
};

// A home folder and a machine root with user and system applications, listed by the
// real engine; moves go to the home folder's trash.
struct Installed {
    IsolatedHome isolated;
    TempDir root;
    std::string home = isolated.home();
    // The engine reads applications, packages and leftovers under the temporary root and the
    // isolated home only.
    AppSources sources = AppSources::under(root.path(), home);
    std::unique_ptr<AppsController> controller;

    // `more` adds to the fixture before the first listing.
    explicit Installed(const std::function<void(Installed&)>& more = {}) {
        // Foo is a user application with three leftovers: a cache folder, a config file and a
        // state log.
        AppFixture::writeEntry(home + "/.local/share/applications/Foo.Tool.desktop", "Foo");
        Fixture::writeFile(home + "/.cache/foo/blob", 4000);
        Fixture::writeText(home + "/.config/Foo.Tool", "x");
        Fixture::writeText(home + "/.local/state/foo.log", "x");
        // Vim is a system entry that the dpkg record lists under package vim-common, size 245,
        // plus a cache in home.
        AppFixture::writeEntry(root / "usr/share/applications/vim.desktop", "Vim");
        AppFixture::writeDpkg(
            root / "var/lib/dpkg",
            {{"vim-common", "install ok installed", 245, {"/usr/share/applications/vim.desktop"}}});
        Fixture::writeText(home + "/.cache/vim/viminfo", "x");
        // Runs before the first listing, so additions show in it.
        if (more) more(*this);

        AppsConfig config;
        // The sources are copied into the lambdas, which then hold no reference to this fixture.
        const AppSources s = sources;
        config.listApps = [s] { return AppEngine::listApps(AppEngine::kPaneLimit, s); };
        config.leftovers = [s](const AppRecord& a, const std::vector<AppRecord>& listed) {
            return AppEngine::leftovers(a, listed, s);
        };
        controller = std::make_unique<AppsController>(config);
        controller->load();
        controller->waitForIdle();
    }
    // The entry of the application `name` whose path starts with `under`.
    std::string pathOf(const std::string& name, const std::string& under = "") const {
        // Returns the first match in listing order, or an empty string when none matches.
        for (const AppRecord& a : controller->appRecords())
            if (a.name == name && a.path.starts_with(under)) return a.path;
        return {};
    }
    void select(const std::string& name, const std::string& under = "") {
        controller->selectApp(QString::fromStdString(pathOf(name, under)));
        controller->waitForIdle();
    }
    // Moves the selected application, waiting for the move and the listing after it.
    void trashSelected() {
        controller->trashApp();
        controller->waitForIdle();
    }
    int trashedCount() const {
        int count = 0;
        // With no files folder in the trash, nothing has been moved.
        if (!Fixture::exists(isolated.trash() + "/files")) return 0;
        for (const auto& e : std::filesystem::directory_iterator(isolated.trash() + "/files")) {
            (void)e;
            ++count;
        }
        return count;
    }
};

} // namespace

class AppsControllerTest : public QObject {
    Q_OBJECT

private slots:
    void filterAndDuplicateSwitch() {
        // Ids "a" (Alpha Tool, Tool Kit) and "b" (beta  two, Beta) are shared; Gamma and Delta
        // have none and Zeta's is unique.
        Fixed f({app("Alpha Tool", "a", 9), app("beta  two", "b", 8), app("Tool Kit", "a", 7),
                 app("Gamma", std::nullopt, 6), app("Delta", std::nullopt, 5), app("Beta", "b", 4),
                 app("Zeta", "z", 3)});
        AppsController& c = *f.controller;
        // The filter matches a case-insensitive substring and is not trimmed: "  " matches only
        // "beta  two" and " " matches names with a space. Duplicates only keeps records sharing an
        // id, with both conditions combined.
        const struct {
            QString filter;
            bool duplicatesOnly;
            QStringList shown;
        } cases[] = {
            {"", false, {"Alpha Tool", "beta  two", "Tool Kit", "Gamma", "Delta", "Beta", "Zeta"}},
            {"TOOL", false, {"Alpha Tool", "Tool Kit"}},
            {"  ", false, {"beta  two"}},
            {" ", false, {"Alpha Tool", "beta  two", "Tool Kit"}},
            {"", true, {"Alpha Tool", "beta  two", "Tool Kit", "Beta"}},
            {"beta", true, {"beta  two", "Beta"}},
            {"gamma", true, {}},
        };
        for (const auto& t : cases) {
            c.setFilter(t.filter);
            c.setDuplicatesOnly(t.duplicatesOnly);
            QCOMPARE(namesOf(c.shownRecords()), t.shown);
        }
        // After the last case nothing is shown, while appList keeps all seven in listing order.
        QCOMPARE(c.shown().size(), 0);
        QCOMPARE(c.appList().size(), 7);
        QCOMPARE(c.appList()[0].toMap()["bundleId"].toString(), QStringLiteral("a"));
    }

    void titleHintAndDetail() {
        AppsConfig slow;
        Gate listing;
        // The listing is held until "go", so the loading state can be watched.
        slow.listApps = [&listing] {
            listing.wait("go");
            return std::vector<AppRecord>{app("A", "a")};
        };
        AppsController first(slow);
        // The controller counts as loading from construction, before load() runs; meanwhile the
        // title is the placeholder and no hint shows.
        QVERIFY(first.loading());
        first.load();
        QCOMPARE(first.title(), QStringLiteral("App leftovers"));
        QVERIFY(!first.showsHint());
        listing.open("go");
        QVERIFY(first.waitForIdle());
        QVERIFY(!first.loading());
        // The hint appears once loading ends with nothing selected.
        QVERIFY(first.showsHint());

        Fixed f({app("A", "a"), app("B", "b")});
        AppsController& c = *f.controller;
        // The gate is opened first, so A's leftovers arrive as soon as they are asked for.
        f.gate.open("/apps/A.desktop");
        c.selectApp("/apps/A.desktop");
        QVERIFY(c.waitForIdle());
        QCOMPARE(c.title(), QStringLiteral("A"));
        QVERIFY(c.hasDetail());
        // 1 byte of application plus the 10-byte cache.
        QCOMPARE(c.aboutText(), QStringLiteral("About 11 B including leftovers."));
        QCOMPARE(c.leftoverRows().size(), 1);

        // Hidden by the filter, the selected application keeps its title and detail.
        c.setFilter("zzz");
        QCOMPARE(c.title(), QStringLiteral("A"));
        QVERIFY(c.hasDetail());
        c.setFilter({});

        // Another selection by the list alone finds nothing and hides A's detail.
        c.setSelectedPath("/apps/B.desktop");
        QCOMPARE(c.title(), QStringLiteral("B"));
        QVERIFY(!c.hasDetail());
        QVERIFY(c.leftoverRows().isEmpty());
        QCOMPARE(c.pendingJobs(), 0);
        // A path that is not listed falls back to the placeholder title.
        c.setSelectedPath("/apps/gone.desktop");
        QCOMPARE(c.title(), QStringLiteral("App leftovers"));

        // Keys move the selection over the shown rows without looking for leftovers.
        const struct {
            int delta;
            const char* selected;
        } moves[] = {{1, "/apps/A.desktop"},
                     {1, "/apps/B.desktop"},
                     {5, "/apps/B.desktop"},
                     {-1, "/apps/A.desktop"},
                     {-3, "/apps/A.desktop"}};
        for (const auto& m : moves) {
            c.moveSelection(m.delta);
            QCOMPARE(c.selectedPath(), QString(m.selected));
        }
        QCOMPARE(c.pendingJobs(), 0);
    }

    void onlyTheSelectedApplicationsLeftoversShow() {
        // Both finishing orders must end with B's leftovers only.
        for (const bool aArrivesFirst : {true, false}) {
            Fixed f({app("A", "a"), app("B", "b")});
            AppsController& c = *f.controller;
            c.selectApp("/apps/A.desktop");
            c.selectApp("/apps/B.desktop");
            QCOMPARE(c.title(), QStringLiteral("B"));
            QVERIFY(!c.hasDetail());
            // pendingJobs of 1 means the other job is still waiting. A's result is dropped because
            // B is selected; B's shows at once.
            f.gate.open(aArrivesFirst ? "/apps/A.desktop" : "/apps/B.desktop");
            QTRY_COMPARE(c.pendingJobs(), 1);
            QCOMPARE(c.hasDetail(), !aArrivesFirst);
            f.gate.open(aArrivesFirst ? "/apps/B.desktop" : "/apps/A.desktop");
            QVERIFY(c.waitForIdle());
            QVERIFY(c.hasDetail());
            QCOMPARE(c.leftovers()->app.path, std::string("/apps/B.desktop"));
            QCOMPARE(c.leftoverRows()[0].toMap()["name"].toString(), QStringLiteral("B-cache"));
        }
    }

    void aLaterListingIsNotUndoneByAnEarlierOne() {
        Gate gate;
        std::atomic<int> calls = 0;
        AppsConfig config;
        config.listApps = [&gate, &calls] {
            // Calls are numbered from 1 in the order they start.
            const int call = ++calls; // the pool may run them in any order
            gate.wait(std::to_string(call));
            return std::vector<AppRecord>{app("List" + std::to_string(call), "x")};
        };
        AppsController c(config);
        c.load();
        QTRY_COMPARE(calls.load(), 1);
        c.load();
        QTRY_COMPARE(calls.load(), 2);
        // Listing 2 finishes first and is applied; loading ends although listing 1 is still
        // pending.
        gate.open("2");
        QTRY_COMPARE(c.pendingJobs(), 1);
        QCOMPARE(namesOf(c.appRecords()), QStringList{"List2"});
        QVERIFY(!c.loading());
        // The earlier listing, finishing later, is discarded.
        gate.open("1");
        QVERIFY(c.waitForIdle());
        QCOMPARE(namesOf(c.appRecords()), QStringList{"List2"});
    }

    void movesTheApplicationAndSaysWhatStayed() {
        Installed m;
        AppsController& c = *m.controller;
        QCOMPARE(namesOf(c.appRecords()), (QStringList{"Vim", "Foo"}));
        m.select("Foo");
        QVERIFY(c.hasDetail());
        QVERIFY(!c.forAllUsers());
        // Three leftovers: the cache folder, the config file and the state log.
        QCOMPARE(c.leftoverRows().size(), 3);

        // Gone before the move: the one item that cannot be moved.
        Fixture::removeTree(m.home + "/.local/state/foo.log");
        c.trashApp();
        QVERIFY(c.moving());
        QVERIFY(c.waitForIdle());
        QVERIFY(!c.moving());
        // The move goes ahead and the notice names what stayed.
        QCOMPARE(c.notice(), QStringLiteral("Moved Foo to the Trash. Could not move: foo.log"));
        for (const char* moved :
             {"/.local/share/applications/Foo.Tool.desktop", "/.cache/foo", "/.config/Foo.Tool"})
            QVERIFY2(!Fixture::exists(m.home + moved), moved);
        // The entry, the cache folder and the config file.
        QCOMPARE(m.trashedCount(), 3);
        // After a move the selection and leftovers are cleared and the list is read again without
        // Foo.
        QCOMPARE(c.selectedPath(), QString());
        QVERIFY(!c.leftovers());
        QCOMPARE(namesOf(c.appRecords()), QStringList{"Vim"});
    }

    void nothingMovesWhenTheApplicationCannot() {
        Installed m;
        AppsController& c = *m.controller;
        m.select("Foo");
        // The entry is removed after listing, so moving the application itself fails.
        Fixture::removeTree(m.pathOf("Foo"));
        c.trashApp();
        QVERIFY(c.waitForIdle());
        QCOMPARE(c.notice(), QStringLiteral("Could not move Foo to the Trash; its leftovers stay "
                                            "where they are."));
        QVERIFY(Fixture::exists(m.home + "/.cache/foo/blob"));
        QVERIFY(Fixture::exists(m.home + "/.config/Foo.Tool"));
        QCOMPARE(m.trashedCount(), 0);
        // The failed move keeps the selection and its leftovers on show.
        QVERIFY2(c.hasDetail(), "the detail stays for the user to act on");
    }

    // Neither an AppImage reached through ".." or a linked folder, nor a leftover whose
    // folder became a link out of home after it was listed, moves.
    void nothingOutsideTheHomeFolderMoves() {
        std::string outside;
        Installed m([&](Installed& i) {
            // outside lies next to the isolated home, reached through "..".
            outside = i.home + "/../outside";
            Fixture::writeFile(outside + "/Victim.AppImage", 50000);
            Fixture::writeFile(outside + "/Apps/Other.AppImage", 50000);
            // home/Apps is a link that leads out of home.
            Fixture::symlink(outside + "/Apps", i.home + "/Apps");
            const std::string apps = i.home + "/.local/share/applications/";
            AppFixture::writeEntry(apps + "victim.desktop", "Victim",
                                   "Exec=" + i.home + "/../outside/Victim.AppImage\n");
            AppFixture::writeEntry(apps + "other.desktop", "Other",
                                   "Exec=" + i.home + "/Apps/Other.AppImage %U\n");
        });
        AppsController& c = *m.controller;
        for (const char* name : {"Victim", "Other"}) {
            const std::string entry = m.pathOf(name);
            m.select(name);
            QVERIFY2(c.hasDetail() && !c.forAllUsers(), name);
            // Neither executable is counted as the application's own path, so only the entries
            // move.
            QVERIFY2(!c.leftovers()->ownPath, name);
            m.trashSelected();
            QVERIFY2(!Fixture::exists(entry), name);
        }
        QVERIFY(Fixture::exists(outside + "/Victim.AppImage"));
        QVERIFY(Fixture::exists(outside + "/Apps/Other.AppImage"));
        // Only the two entries are in the trash.
        QCOMPARE(m.trashedCount(), 2);

        m.select("Foo");
        QCOMPARE(c.leftoverRows().size(), 3);
        Fixture::writeText(outside + "/config/Foo.Tool", "theirs");
        Fixture::removeTree(m.home + "/.config");
        // After listing, .config becomes a link to an outside folder holding a Foo.Tool of the
        // same name.
        Fixture::symlink(outside + "/config", m.home + "/.config");
        m.trashSelected();
        // That leftover is refused and the others move. The count grows to 5: Foo's entry, its
        // cache folder and its state log, after the two entries.
        QCOMPARE(c.notice(), QStringLiteral("Moved Foo to the Trash. Could not move: Foo.Tool"));
        QCOMPARE(Fixture::readText(outside + "/config/Foo.Tool"), std::string("theirs"));
        QCOMPARE(m.trashedCount(), 5);
    }

    // A per-user Flatpak named "Fonts" leaves the user's fonts, and a Flatpak Steam the
    // native client's library, where they are.
    void sharedFoldersAndOtherApplicationsDataStay() {
        Installed m([](Installed& i) {
            const std::string flatpak = i.home + "/.local/share/flatpak";
            AppFixture::writeEntry(flatpak +
                                       "/exports/share/applications/org.gnome.font-viewer.desktop",
                                   "Fonts", "X-Flatpak=org.gnome.font-viewer\n");
            Fixture::writeFile(flatpak + "/app/org.gnome.font-viewer/current/viewer", 9000);
            AppFixture::writeEntry(
                flatpak + "/exports/share/applications/com.valvesoftware.Steam.desktop", "Steam",
                "X-Flatpak=com.valvesoftware.Steam\n");
            Fixture::writeFile(flatpak + "/app/com.valvesoftware.Steam/current/steam", 9000);
            AppFixture::writeEntry(i.root / "usr/share/applications/steam.desktop", "Steam");
            AppFixture::writeEntry(i.home + "/.local/share/applications/steam.desktop", "Steam");
            Fixture::writeText(i.home + "/.local/share/fonts/Mine.ttf", "font");
            Fixture::writeText(i.home + "/.local/share/Steam/steamapps/game", "game");
            Fixture::writeText(i.home + "/.var/app/org.gnome.font-viewer/config/x", "x");
            Fixture::writeText(i.home + "/.var/app/com.valvesoftware.Steam/data/x", "x");
        });
        AppsController& c = *m.controller;
        // The user's copy of the native entry: the library is the listed native one's too.
        m.select("Steam", m.home + "/.local/share/applications");
        QVERIFY(c.hasDetail());
        QCOMPARE(c.leftoverRows().size(), 0);
        const std::string flatpak = m.home + "/.local/share/flatpak";
        for (const char* name : {"Fonts", "Steam"}) {
            // Each Flatpak entry under flatpak shows one leftover row and moves with no notice.
            m.select(name, flatpak);
            QCOMPARE(c.leftoverRows().size(), 1);
            m.trashSelected();
            QVERIFY2(c.notice().isEmpty(), qPrintable(c.notice()));
        }
        QVERIFY(!Fixture::exists(m.home + "/.var/app/org.gnome.font-viewer"));
        QVERIFY(!Fixture::exists(flatpak + "/app/com.valvesoftware.Steam"));
        // The shared fonts folder and the native Steam library are left alone.
        QCOMPARE(Fixture::readText(m.home + "/.local/share/fonts/Mine.ttf"), std::string("font"));
        QCOMPARE(Fixture::readText(m.home + "/.local/share/Steam/steamapps/game"),
                 std::string("game"));
        // Six items in the trash after both Flatpak moves.
        QCOMPARE(m.trashedCount(), 6);
    }

    void anApplicationForAllUsersIsRefused() {
        Installed m;
        AppsController& c = *m.controller;
        m.select("Vim");
        QVERIFY(c.hasDetail());
        QVERIFY(c.forAllUsers());
        // The dpkg size of 245 is read as KiB; the leftover row is the vim cache in home.
        QCOMPARE(c.leftovers()->app.size, 245 * 1024);
        QCOMPARE(c.leftoverRows()[0].toMap()["path"].toString(),
                 QString::fromStdString(m.home + "/.cache/vim"));
        // An application for all users is refused: the notice is kAllUsersNotice, nothing moves
        // and the selection stays on Vim.
        c.trashApp();
        QVERIFY(c.waitForIdle());
        QCOMPARE(c.notice(), AppsController::kAllUsersNotice);
        QVERIFY(Fixture::exists(m.root / "usr/share/applications/vim.desktop"));
        QVERIFY(Fixture::exists(m.home + "/.cache/vim/viminfo"));
        QCOMPARE(m.trashedCount(), 0);
        QCOMPARE(c.title(), QStringLiteral("Vim"));
    }
};

MERVANE_APP_TEST(AppsControllerTest);
#include "AppsControllerTest.moc"
