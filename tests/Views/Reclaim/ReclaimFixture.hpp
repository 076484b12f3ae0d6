// SPDX-License-Identifier: MIT
#pragma once

#include "App/Reclaim/ReclaimController.hpp"
#include "App/Session/ScanSession.hpp"

#include "support/MemoryDefaults.hpp"
#include "support/ScriptedServices.hpp"
#include "support/TempDir.hpp"

#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <memory>

// Reclaim lists for the view tests, over a session of their own whose map is a small
// project tree: build-artefact folders of three categories (two of one category) and 120
// empty folders (15 in each of 8: a scan keeps 80 children of a folder). The cache
// places, large files and snapshots are made up; nothing they name exists, so nothing
// can move. Emptying the Trash empties a trash folder of the fixture's own.
class ReclaimFixture : public QObject {
    Q_OBJECT

public:
    // A list with `snapshots` snapshots; `withPlaces` false measures no cache place.
    Q_INVOKABLE QObject* controller(int snapshots, bool withPlaces) {
        ensureSession();
        ReclaimConfig config;
        config.session = session_.get();
        const std::string home = "/home/reclaim-fixture";
        config.probe = [withPlaces, home]() -> std::vector<ReclaimItem> {
            if (!withPlaces) return {};
            return {{"hf", "Hugging Face models", ".cache/huggingface",
                     "Large, but re-downloadable", true, home + "/.cache/huggingface", 7516192768},
                    {"trash", "Trash", ".local/share/Trash",
                     "Empty the Trash to reclaim this space", false, home + "/.local/share/Trash",
                     1288490188},
                    {"npm", "npm cache", ".npm/_cacache", "Packages re-download as needed", false,
                     home + "/.npm/_cacache", 912680550},
                    {"pip", "pip cache", ".cache/pip", "Wheels re-download as needed", false,
                     home + "/.cache/pip", 48234496}};
        };
        config.largeOld = [home] {
            return std::vector<LargeOldFile>{{"ubuntu-22.04-desktop-amd64.iso",
                                              home + "/Downloads/ubuntu-22.04-desktop-amd64.iso",
                                              3654957056, "disk", 1650000000000}};
        };
        config.snapshots = [snapshots] { return std::int64_t(snapshots); };
        config.thin = [] { return std::string(); };
        return new ReclaimController(config); // owned by QML
    }
    Q_INVOKABLE QStringList revealed() const {
        QStringList paths;
        for (const std::string& path : services_.revealed)
            paths.append(QString::fromStdString(path));
        return paths;
    }
    // Whether the fixture's trash has been emptied.
    Q_INVOKABLE bool emptied() const { return !Fixture::exists(trash_ / "files/old.bin"); }
    Q_INVOKABLE QString projectPath() const { return QString::fromStdString(project_.path()); }
    Q_INVOKABLE QString vizMode() const { return session_ ? session_->vizModeText() : QString(); }

private:
    void ensureSession() {
        if (session_) return;
        for (int i = 0; i < 120; ++i)
            Fixture::makeDirs(project_ /
                              ("empty/" + std::to_string(i / 15) + "/" + std::to_string(i)));
        Fixture::writeFile(project_ / "app/zig-cache/o.bin", 3 * 1048576);
        Fixture::writeFile(project_ / "app/__pycache__/m.pyc", 2 * 1048576);
        Fixture::writeFile(project_ / "lib/__pycache__/n.pyc", 1536 * 1024);
        Fixture::writeFile(project_ / "android/.gradle/c.bin", 1200 * 1024);
        SessionConfig config;
        config.defaults = &defaults_;
        config.supportDir = support_.path();
        config.services = &services_;
        Fixture::writeFile(trash_ / "files/old.bin", 4096);
        Fixture::writeText(trash_ / "info/old.bin.trashinfo", "[Trash Info]\n");
        config.trashFolders = [trash = trash_.path()] { return std::vector<std::string>{trash}; };
        session_ = std::make_unique<ScanSession>(config);
        session_->waitForIdle();
        QSignalSpy applied(session_.get(), &ScanSession::scanApplied);
        session_->scanPath(project_.path());
        applied.wait(20000);
    }

    TempDir support_;
    TempDir project_;
    TempDir trash_;
    MemoryDefaults defaults_;
    ScriptedServices services_;
    std::unique_ptr<ScanSession> session_;
};
