// SPDX-License-Identifier: MIT
#include "App/Screenshots/ScreenshotOCR.hpp"

#include "App/Screenshots/TextRecognizer.hpp"
#include "App/Session/DetachedWorkers.hpp"
#include "App/Session/QtConvert.hpp"
#include "Engine/Screenshots/ScreenshotFolders.hpp"
#include "Engine/Screenshots/ScreenshotNaming.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Platform/Defaults.hpp"
#include "Platform/FileMoves.hpp"
#include "Platform/FrontApplication.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJSEngine>
#include <QVariantMap>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace {

// Upper bound on pending_: addJob drops jobs from the back once the list holds more than this,
// together with their failure texts.
constexpr std::size_t kMaxPending = 12;
// Each watched folder waits for one listing at most; no more folders than this are watched.
constexpr std::size_t kMaxListingsWaiting = 8;
// apply tries candidate names 1 to 1000; if every one exists, errno stays EEXIST and the job
// reports that no free name was found.
constexpr int kMaxRenameAttempts = 1000;

// The instance shared() hands out; the destructor resets it only when it points at the instance
// being destroyed.
ScreenshotOCR* gShared = nullptr;

// Turns the errno left by open() or the rename into the text shown as a job's "error".
std::string failureText(int error) {
    switch (error) {
    case ENOENT:
        return "Not renamed: the file is no longer there.";
    case EACCES:
    case EPERM:
        return "Not renamed: no permission to rename it.";
    case EROFS:
        return "Not renamed: the folder is read-only.";
    case ENAMETOOLONG:
        return "Not renamed: the name is too long.";
    case EEXIST:
        return "Not renamed: no free name was found.";
    default:
        return "Not renamed: the file could not be moved.";
    }
}

// The names in `folder` that may be screenshots, oldest first: a screenshot prefix, and
// a regular file (through a link too). Folders, FIFOs and devices never become jobs.
std::vector<std::string> listCandidates(const std::string& folder) {
    // The tuple sorts by seconds, then nanoseconds, then name, so files with the same modification
    // time come out in name order.
    std::vector<std::tuple<std::int64_t, long, std::string>> found; // modified, name
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // The name is checked before any stat call, so entries without a screenshot prefix cost no
        // system call.
        if (name == "." || name == ".." || !ScreenshotNaming::isScreenshotName(name)) continue;
        struct stat info {};
        // Flags 0 follow a symbolic link to its target. An entry that vanished after readdir fails
        // the stat and is skipped.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            found.emplace_back(info.st_mtim.tv_sec, info.st_mtim.tv_nsec, name);
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    names.reserve(found.size());
    for (auto& [seconds, nanoseconds, name] : found)
        names.push_back(std::move(name));
    return names;
}

} // namespace

// Shared by pointer with each listing job, so the lock and set stay valid for a job that finishes
// after the watcher is gone.
struct ScreenshotOCR::ListingsWanted {
    std::mutex lock;
    std::set<std::string> folders;
};

ScreenshotOCR::ScreenshotOCR(ScreenshotOCRConfig config, QObject* parent)
    : QObject(parent)
    , config_(std::move(config))
    , defaults_(config_.defaults ? *config_.defaults : Defaults::standard())
    , post_(std::make_shared<MainThreadPost>(this))
    , listingsWanted_(std::make_shared<ListingsWanted>())
    , listings_(std::make_unique<DetachedWorkers>(kMaxListingsWaiting, 1))
    // Background work the user is not waiting on.
    , recognitions_(std::make_unique<DetachedWorkers>(kMaxWaiting, kMaxReading, true)) {
    if (!config_.recognize)
        config_.recognize = [cancel = cancel_](const std::string& path) {
            return TextRecognizer::recognize(path, {TextRecognizer::kTimeLimitMs, cancel.get()});
        };
    if (!config_.frontApplication) config_.frontApplication = &FrontApplication::name;
    // Every change in a watched folder becomes a folder listing; losing all watches stops the
    // watcher.
    watch_.onChange = [this](const std::string& folder) { scanFolder(folder); };
    watch_.onLost = [this] { stop(); };
}

// Never waits: the recognitions under way stop at their next word, the listings when
// their folder is read, and what they find goes nowhere.
ScreenshotOCR::~ScreenshotOCR() {
    post_->close();
    *cancel_ = true;
    listings_->close();
    recognitions_->close();
    if (gShared == this) gShared = nullptr;
}

ScreenshotOCR* ScreenshotOCR::shared() {
    // Made lazily with the application as parent; later calls return the same pointer.
    if (!gShared) gShared = new ScreenshotOCR(ScreenshotOCRConfig{}, QCoreApplication::instance());
    return gShared;
}

void ScreenshotOCR::setShared(ScreenshotOCR* instance) {
    gShared = instance;
}

ScreenshotOCR* ScreenshotOCR::create(QQmlEngine*, QJSEngine*) {
    ScreenshotOCR* instance = shared();
    // The QML engine must not delete an instance it did not create and that C++ keeps using.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

void ScreenshotOCR::startIfAllowed() {
    if (defaults_.boolean("ostrel.ocr.enabled"))
        start();
    else
        stop();
}

void ScreenshotOCR::start() {
    // stop() raises generation_ and drops queued work, so nothing from an earlier run is taken up
    // after the new descriptor opens.
    stop();
    const std::vector<std::string> folders =
        config_.folders.empty() ? ScreenshotFolders::watched() : config_.folders;
    // When nothing can be watched, stop() has already set `watching` to false, so no further
    // report is needed.
    if (!watch_.start(folders)) return;
    setWatching(true);
    // This first scan picks up screenshots already in the folders; seen_ keeps those read in an
    // earlier run from being read again.
    for (const std::string& folder : watch_.watchedFolders())
        scanFolder(folder);
}

void ScreenshotOCR::stop() {
    watch_.stop();
    // takeListing compares this against the generation captured when its listing was queued, so
    // listings queued before this point are ignored.
    ++generation_;
    dropWaiting();
    setWatching(false);
}

void ScreenshotOCR::dropWaiting() {
    {
        std::lock_guard guard(listingsWanted_->lock);
        listingsWanted_->folders.clear();
    }
    // inFlight_ is lowered by what the two clear() calls return, which keeps waitForIdle's count
    // in step with the jobs that will still publish.
    inFlight_ -= static_cast<int>(listings_->clear() + recognitions_->clear());
}

void ScreenshotOCR::setWatching(bool value) {
    if (watching_ == value) return;
    watching_ = value;
    emit watchingChanged();
}

void ScreenshotOCR::scanFolder(const std::string& folder) {
    {
        // A listing not yet begun will see what this change brought.
        std::lock_guard guard(listingsWanted_->lock);
        // For example, three changes before the listing starts queue a single listing.
        if (!listingsWanted_->folders.insert(folder).second) return;
    }
    ++inFlight_;
    const auto job = [this, post = post_, wanted = listingsWanted_, folder,
                      generation = generation_] {
        {
            std::lock_guard guard(wanted->lock);
            // The folder is removed before it is read, so a change that arrives during the read
            // queues a fresh listing instead of being lost.
            wanted->folders.erase(folder);
        }
        std::vector<std::string> names = listCandidates(folder);
        post->post([this, folder, names = std::move(names), generation] {
            --inFlight_;
            takeListing(folder, names, generation);
        });
    };
    // inFlight_ was raised before the push and is lowered by the push's result, the same way as
    // after clear().
    inFlight_ -= static_cast<int>(listings_->push(job));
}

void ScreenshotOCR::takeListing(const std::string& folder, const std::vector<std::string>& names,
                                std::uint64_t generation) {
    // Learn first of files created since the listing began, so none is read half written.
    if (generation == generation_) watch_.drain();
    // Checked again because drain() can report the watches lost, and onLost calls stop(), which
    // raises generation_.
    if (generation != generation_) return;
    std::vector<std::function<void()>> jobs;
    for (const std::string& name : names) {
        // For the root folder this gives "/name" rather than "//name".
        const std::string path = (folder == "/" ? "" : folder) + "/" + name;
        // A file still open for writing is not marked seen, so the close event triggers another
        // listing that takes it up.
        if (seen_.contains(path) || watch_.isBeingWritten(folder, name)) continue;
        seen_.insert(path);
        jobs.push_back(recognition(path));
    }
    // Oldest first, in one batch: the newest are read first, and what does not fit in
    // the queue is the oldest.
    inFlight_ += static_cast<int>(jobs.size());
    if (!jobs.empty()) inFlight_ -= static_cast<int>(recognitions_->push(std::move(jobs)));
}

std::function<void()> ScreenshotOCR::recognition(const std::string& path) {
    // Copies of both functions travel with the job, so the worker thread never reads config_.
    return [this, post = post_, path, read = config_.recognize, front = config_.frontApplication] {
        const std::string text = read(path);
        // Asked after recognition, so this is the application in front when reading ends, not when
        // the file appeared.
        const std::string app = front();
        OCRJob job{path,
                   path,
                   PathResolve::lastComponent(path),
                   ScreenshotNaming::jobText(text),
                   ScreenshotNaming::suggestedName(text, app),
                   app};
        // Publishing runs on the main thread, where pending_ and inFlight_ are used.
        post->post([this, job = std::move(job)]() mutable {
            --inFlight_;
            addJob(std::move(job));
        });
    };
}

void ScreenshotOCR::addJob(OCRJob job) {
    const auto same = [&](const OCRJob& other) { return other.id == job.id; };
    if (std::any_of(pending_.begin(), pending_.end(), same)) return;
    pending_.insert(pending_.begin(), std::move(job));
    while (pending_.size() > kMaxPending) {
        // failures_ therefore never holds an entry for a job that has left pending_.
        failures_.erase(pending_.back().id);
        pending_.pop_back();
    }
    emit pendingChanged();
}

bool ScreenshotOCR::apply(const OCRJob& job) {
    const std::string folder = PathResolve::deletingLastComponent(job.path);
    const std::string name = PathResolve::lastComponent(job.path);
    const std::string extension = ScreenshotNaming::pathExtension(name);
    int error = 0;
    // Both names are resolved against this one descriptor, so the source and the new name always
    // lie in the same directory.
    if (const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC); dir < 0) {
        error = errno;
    } else {
        // The free name is taken at the move itself; a file that appears meanwhile stays.
        for (int attempt = 1; attempt <= kMaxRenameAttempts; ++attempt) {
            // With an empty extension aside, attempt 1 gives the proposal plus the extension and
            // attempt 2 gives the proposal with "-2" before it, as in "Invoice-2.png".
            const std::string candidate =
                ScreenshotNaming::candidateName(job.suggested, extension, attempt);
            if (FileMoves::renameNoReplace(dir, name.c_str(), dir, candidate.c_str())) {
                error = 0;
                break;
            }
            error = errno;
            // Only a taken name moves on to the next candidate; any other error ends the attempts.
            if (error != EEXIST) break;
        }
        ::close(dir);
    }
    if (error == 0) {
        removeJobs(job.id);
        return true;
    }
    const auto same = [&](const OCRJob& other) { return other.id == job.id; };
    // A failure is recorded only for a job still in pending_; a job passed in from outside the
    // list leaves failures_ unchanged.
    if (std::any_of(pending_.begin(), pending_.end(), same)) {
        failures_[job.id] = failureText(error);
        emit pendingChanged();
    }
    return false;
}

bool ScreenshotOCR::apply(const QString& id) {
    for (const OCRJob& job : pending_)
        if (toQString(job.id) == id) return apply(OCRJob(job));
    return false;
}

void ScreenshotOCR::skip(const QString& id) {
    for (const OCRJob& job : pending_)
        if (toQString(job.id) == id) return removeJobs(std::string(job.id));
}

void ScreenshotOCR::removeJobs(const std::string& id) {
    const auto removed = std::erase_if(pending_, [&](const OCRJob& job) { return job.id == id; });
    failures_.erase(id);
    // pendingChanged is emitted only when something was removed; clearing a stale failure alone
    // emits nothing.
    if (removed > 0) emit pendingChanged();
}

std::string ScreenshotOCR::ocr(const std::string& path) {
    // Called with no limits, so this reading has no caller-set time limit or cancel flag.
    return TextRecognizer::recognize(path);
}

std::string ScreenshotOCR::suggestedName(std::string_view text,
                                         std::optional<std::string_view> app) {
    return ScreenshotNaming::suggestedName(text, app);
}

std::optional<std::string> ScreenshotOCR::failure(const std::string& id) const {
    const auto found = failures_.find(id);
    if (found == failures_.end()) return std::nullopt;
    return found->second;
}

bool ScreenshotOCR::waitForIdle(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // Each pass handles events for at most 20 ms, so the deadline is checked often while results
    // posted from the workers are run.
    while (inFlight_ > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One last pass runs whatever is still queued, whether the loop ended on the count or on the
    // deadline.
    QCoreApplication::processEvents();
    return inFlight_ == 0;
}

QVariantList ScreenshotOCR::pendingList() const {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(pending_.size()));
    for (const OCRJob& job : pending_) {
        const auto failed = failures_.find(job.id);
        list.append(QVariantMap{
            {"id", toQString(job.id)},
            {"path", toQString(job.path)},
            {"originalName", toQString(job.originalName)},
            {"text", toQString(job.text)},
            {"suggested", toQString(job.suggested)},
            {"appName", toQString(job.appName)},
            {"error", failed == failures_.end() ? QString() : toQString(failed->second)},
        });
    }
    return list;
}
