// SPDX-License-Identifier: MIT
#pragma once

#include "App/Apps/AppsController.hpp"

#include <QObject>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

// Uninstaller controllers over a fixed list of applications for the view tests. Their
// leftovers lie below the test's home folder and do not exist, so nothing can be moved.
class AppsFixture : public QObject {
    Q_OBJECT

public:
    // Opening every gate on destruction keeps no listing thread blocked on a gate the fixture no
    // longer reaches.
    ~AppsFixture() override { releaseListing(); }

    // A controller whose listings wait for releaseListing() when `held`.
    Q_INVOKABLE QObject* controller(bool held) {
        // The gate is shared by the fixture's list and the listApps closure, so it lives while
        // either holds it.
        auto gate = std::make_shared<Gate>();
        gate->open = !held;
        gates_.push_back(gate);
        AppsConfig config;
        // The listing blocks until its gate opens. The predicate wait returns at once if
        // releaseListing ran first, and it ignores spurious wake-ups.
        config.listApps = [gate] {
            std::unique_lock lock(gate->mutex);
            gate->changed.wait(lock, [&] { return gate->open; });
            return apps();
        };
        config.leftovers = [](const AppRecord& app, const std::vector<AppRecord>&) {
            return leftoversOf(app);
        };
        return new AppsController(config); // owned by QML
    }
    // Every gate ever made is opened, including those of controllers already destroyed, and each
    // waiting listing is woken.
    Q_INVOKABLE void releaseListing() {
        for (const auto& gate : gates_) {
            std::lock_guard lock(gate->mutex);
            gate->open = true;
            gate->changed.notify_all();
        }
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
    };

    // Paths lie under "$HOME/not-there" so none of them exist. An unset HOME falls back to
    // "/nonexistent".
    static std::string home() {
        const char* value = std::getenv("HOME");
        return (value ? value : "/nonexistent") + std::string("/not-there");
    }
    static AppRecord app(const std::string& name, const std::string& file,
                         std::optional<std::string> id, std::int64_t size) {
        return {name, home() + "/.local/share/applications/" + file, std::move(id), size};
    }
    // Two records share the id "org.example.Paint" and two share "code". Calculator has no id.
    static std::vector<AppRecord> apps() {
        constexpr std::int64_t MB = 1048576;
        return {
            app("Paint Studio", "org.example.Paint.desktop", "org.example.Paint", 212 * MB),
            app("Paint Studio (old)", "paint-old.desktop", "org.example.Paint", 180 * MB),
            app("Code", "code.desktop", "code", 96 * MB),
            app("Ostrel Notes", "notes.desktop", "org.ostrel.Notes", 48 * MB + 300 * 1024),
            app("Vim", "vim.desktop", "vim", 245 * 1024),
            app("Calculator", "calc.desktop", std::nullopt, 90 * 1024),
            app("Code - Insiders", "code-insiders.desktop", "code", 101 * MB),
        };
    }
    // Every app gets the same three leftovers, named after its id or "calc" when it has none. Only
    // Vim is marked for all users. For Vim, total = 245 KiB + 12 MiB + 3 MiB + 1 KiB + 2 KiB = 15
    // MiB + 248 KiB.
    static Leftovers leftoversOf(const AppRecord& record) {
        Leftovers left;
        // The app entry is named by the last path component, for example "code.desktop".
        left.app = {record.path.substr(record.path.rfind('/') + 1), record.path, record.size};
        left.forAllUsers = record.name == "Vim";
        const std::string id = record.bundleId.value_or("calc");
        left.support = {{id, home() + "/.local/share/" + id, 12 * 1048576}};
        left.caches = {{id, home() + "/.cache/" + id, 3 * 1048576 + 1024}};
        left.prefs = {{id + ".conf", home() + "/.config/" + id + ".conf", 2048}};
        left.total = record.size + 12 * 1048576 + 3 * 1048576 + 1024 + 2048;
        return left;
    }

    std::vector<std::shared_ptr<Gate>> gates_;
};
