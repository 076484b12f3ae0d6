// SPDX-License-Identifier: MIT
#pragma once

#include "App/Screenshots/ScreenshotFolderWatch.hpp"
#include "App/Session/MainThreadPost.hpp"
#include "Engine/Screenshots/OCRJob.hpp"
#include "Engine/Store/DefaultsStore.hpp"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class DetachedWorkers;

// What the watcher is built with; each field left empty takes the application's own.
struct ScreenshotOCRConfig {
    DefaultsStore* defaults = nullptr; // the standard user defaults
    std::vector<std::string> folders;  // ScreenshotFolders::watched(), read at each start()
    // TextRecognizer, cancelled when the watcher goes
    std::function<std::string(const std::string& path)> recognize;
    std::function<std::string()> frontApplication; // FrontApplication::name
};

// Watches the Desktop (and GNOME's Screenshots folder) for new screenshots while the user
// has switched it on, reads their text off the main thread and keeps up to 12 proposed
// names in `pending`, the most recently finished recognition first. Nothing is renamed
// but by apply(). Lives on the main thread: every property and method is used there.
//
// `seen` holds every path ever handed to recognition and only grows, so stop() and
// start() keep both it and `pending`, and a path is proposed once per process. Only
// regular files whose names begin with a screenshot prefix (any case) become jobs; a
// file created while watching is read once it is closed after writing.
//
// Bounded whatever lands in the folders: at most kMaxWaiting recognitions wait, the
// newest files first (a listing hands them over oldest first, and a full queue drops its
// oldest); a path dropped so, or still waiting at stop(), is never read in this process.
// Recognition runs on threads nobody waits for: destroying the watcher (quitting)
// cancels the recognitions under way and returns at once.
class ScreenshotOCR : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // One map per job: id, path, originalName, text, suggested, appName, and error
    // (why the last rename failed, "" when none was tried or it succeeded).
    Q_PROPERTY(QVariantList pending READ pendingList NOTIFY pendingChanged)
    Q_PROPERTY(bool watching READ watching NOTIFY watchingChanged)

public:
    // Not default-constructible on purpose: QML then takes the shared instance from create().
    explicit ScreenshotOCR(ScreenshotOCRConfig config, QObject* parent = nullptr);
    // Recognitions waiting at most; the pending list shows no more proposals than this.
    static constexpr std::size_t kMaxWaiting = 12;
    // Recognitions at once.
    static constexpr int kMaxReading = 2;

    ~ScreenshotOCR() override; // cancels the recognitions under way, never waits for them

    // The process-wide instance: the one set here, else one with the application's
    // defaults, made on first use and kept for the life of the process.
    static ScreenshotOCR* shared();
    static void setShared(ScreenshotOCR* instance);
    static ScreenshotOCR* create(class QQmlEngine*, class QJSEngine*);

    // start() when "ostrel.ocr.enabled" is true in the defaults (false when absent),
    // else stop(). The main window calls it each time it appears, the Settings switch
    // after storing its value.
    Q_INVOKABLE void startIfAllowed();
    // Stops, then watches the folders afresh on one new descriptor and scans them at
    // once. `watching` stays false when no folder (nor the parent of one still to be
    // made) can be watched; nothing else is reported.
    Q_INVOKABLE void start();
    // Stops watching and drops the recognitions not yet begun; those under way still
    // publish their jobs.
    Q_INVOKABLE void stop();

    // Renames the job's file, in its folder, to the proposal plus its extension, else
    // with "-2", "-3", ... before the extension: the first name that is free at the
    // moment of the move (nothing is ever replaced, not even a link). On success the job
    // leaves `pending` and true comes back. On failure the file keeps its name, the job
    // stays with its `error` set, and false comes back.
    bool apply(const OCRJob& job);
    // The pending job with this id; false when there is none.
    Q_INVOKABLE bool apply(const QString& id);
    // Removes every job with this id from `pending`; the file is not touched.
    Q_INVOKABLE void skip(const QString& id);

    // The text recognised in the image at `path`, "" on any failure. Any thread.
    static std::string ocr(const std::string& path);
    // The proposed name for a recognised text and the front application's name.
    static std::string suggestedName(std::string_view text, std::optional<std::string_view> app);

    const std::vector<OCRJob>& pending() const { return pending_; }
    bool watching() const { return watching_; }
    // The store "ostrel.ocr.enabled" is read from; the Settings switch writes it there.
    DefaultsStore& defaults() const { return defaults_; }
    const std::set<std::string>& seen() const { return seen_; }
    // Why the last rename of this job failed; absent when none did.
    std::optional<std::string> failure(const std::string& id) const;
    // What a finished recognition does: puts the job in front unless a job with its id
    // is pending, keeping the first 12.
    void addJob(OCRJob job);
    // Runs the event loop until the folder listings and recognitions under way have
    // published, at most `timeoutMs`; true when none is left.
    bool waitForIdle(int timeoutMs = 30000);

    QVariantList pendingList() const;

signals:
    void pendingChanged();
    void watchingChanged();

private:
    void setWatching(bool value);
    void scanFolder(const std::string& folder);
    void takeListing(const std::string& folder, const std::vector<std::string>& names,
                     std::uint64_t generation);
    void dropWaiting();
    // The job that reads `path` on a worker and publishes its proposal.
    std::function<void()> recognition(const std::string& path);
    void removeJobs(const std::string& id);

    ScreenshotOCRConfig config_;
    DefaultsStore& defaults_;
    std::vector<OCRJob> pending_;
    bool watching_ = false;
    ScreenshotFolderWatch watch_;
    std::set<std::string> seen_;
    std::map<std::string, std::string> failures_; // job id -> why its rename failed
    std::uint64_t generation_ = 0; // grows at each start() and stop(); older listings drop
    int inFlight_ = 0;             // listings and recognitions not yet published
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<MainThreadPost> post_;
    // Folders whose listing waits to begin (one each): the listing job takes its folder
    // out as it begins. Guarded by its own lock; shared with the jobs, which may outlive
    // the watcher.
    struct ListingsWanted;
    std::shared_ptr<ListingsWanted> listingsWanted_;
    // Listings on one thread, recognitions on kMaxReading (a thread keeps its engine
    // while work lasts).
    std::unique_ptr<DetachedWorkers> listings_;
    std::unique_ptr<DetachedWorkers> recognitions_;
};
