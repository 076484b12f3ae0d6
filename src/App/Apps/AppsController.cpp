// SPDX-License-Identifier: MIT
#include "App/Apps/AppsController.hpp"

#include "App/Apps/AppRemoval.hpp"
#include "App/Session/QtConvert.hpp"
#include "Engine/Apps/AppEngine.hpp"
#include "Engine/System/Unicode.hpp"
#include "Engine/Tree/Format.hpp"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <set>

// Used both as trashApp's notice and as the constant allUsersNotice property.
const QString AppsController::kAllUsersNotice =
    QStringLiteral("Installed for all users: remove it with the package manager.");

namespace {

// Fills only the hooks left empty. The defaults list at most AppEngine::kPaneLimit applications
// and search for leftovers with the sources taken from the environment.
AppsConfig withDefaults(AppsConfig config) {
    if (!config.listApps)
        config.listApps = [] { return AppEngine::listApps(AppEngine::kPaneLimit); };
    if (!config.leftovers)
        config.leftovers = [](const AppRecord& app, const std::vector<AppRecord>& listed) {
            return AppEngine::leftovers(app, listed, AppSources::fromEnvironment());
        };
    return config;
}

QVariantMap toMap(const AppRecord& app) {
    return {{"name", toQString(app.name)},
            {"path", toQString(app.path)},
            {"bundleId", app.bundleId ? toQString(*app.bundleId) : QString()},
            {"size", qint64(app.size)}};
}

QVariantMap toMap(const PathSize& item) {
    return {{"name", toQString(item.name)},
            {"path", toQString(item.path)},
            {"size", qint64(item.size)}};
}

QString lastComponent(const std::string& path) {
    // When there is no slash, rfind returns npos and npos + 1 wraps to 0, so the whole path comes
    // back. For example, "/Apps/X.app" gives "X.app", and a trailing slash gives an empty name.
    return toQString(path.substr(path.rfind('/') + 1));
}

} // namespace

AppsController::AppsController(QObject* parent)
    : AppsController(AppsConfig{}, parent) {}

AppsController::AppsController(AppsConfig config, QObject* parent)
    : QObject(parent)
    , config_(withDefaults(std::move(config)))
    , work_(this) {}

AppsController::~AppsController() {
    // Closing work_ first keeps jobs that finish later from calling back into this controller.
    work_.close();
}

bool AppsController::waitForIdle(int timeoutMs) {
    return work_.waitForIdle(timeoutMs);
}

void AppsController::load() {
    setLoading(true);
    // Listings are numbered in start order. Example: listings 1 and 2 start and 2 returns first,
    // so listingShown_ becomes 2 and loading ends because 2 equals listingsStarted_. When 1
    // returns later, it is dropped because 1 < 2.
    const std::uint64_t listing = ++listingsStarted_;
    work_.run([this, list = config_.listApps, listing]() -> std::function<void()> {
        auto apps = std::make_shared<std::vector<AppRecord>>(list());
        return [this, apps, listing] {
            // A listing started earlier that ends later would bring back what a move took.
            if (listing < listingShown_) return;
            listingShown_ = listing;
            setApps(std::move(*apps));
            // Only the newest listing ends `loading`, so an older one arriving first leaves it on.
            if (listing == listingsStarted_) setLoading(false);
        };
    });
}

void AppsController::selectApp(const QString& path) {
    const std::string chosen = toStd(path);
    setSelection(chosen);
    // A click clears any earlier notice, even when the path is not listed.
    setNotice({});
    const auto it = std::find_if(apps_.begin(), apps_.end(),
                                 [&](const AppRecord& app) { return app.path == chosen; });
    // For an unlisted path the selection still changes, but no search runs. hasDetail is then
    // false because the stored leftovers belong to another path.
    if (it == apps_.end()) return;
    work_.run(
        [this, find = config_.leftovers, app = *it, listed = apps_]() -> std::function<void()> {
            auto found = std::make_shared<Leftovers>(find(app, listed));
            return [this, found, path = app.path] {
                // A result for an application that is no longer selected is discarded.
                if (selectedPath_ == path) setLeftovers(std::move(*found));
            };
        });
}

void AppsController::trashApp() {
    // Requires that the selected application's leftovers are shown and that no move is running, so
    // only one move runs at a time.
    if (!hasDetail() || moving_) return;
    // The leftovers are copied because leftovers_ can be replaced while the move runs.
    const Leftovers shown = *leftovers_;
    if (shown.forAllUsers) {
        setNotice(kAllUsersNotice);
        return;
    }
    setNotice({});
    setMoving(true);
    // The title is captured now, while it still names the application being moved.
    work_.run([this, shown, name = title()]() -> std::function<void()> {
        const auto outcome = std::make_shared<AppRemoval::Outcome>(AppRemoval::moveToTrash(shown));
        return [this, outcome, name, path = shown.app.path] {
            setMoving(false);
            // When the entry did not move, the selection, the detail and the list are left as they
            // are.
            if (!outcome->appMoved) {
                setNotice(QStringLiteral("Could not move %1 to the Trash; its leftovers stay "
                                         "where they are.")
                              .arg(name));
                return;
            }
            QStringList failed;
            for (const std::string& item : outcome->failed)
                failed.append(lastComponent(item));
            // Failed leftovers are listed by last component. For example, failures at
            // "/h/.cache/x" and "/h/.config/y" give "Could not move: x, y".
            if (!failed.isEmpty())
                setNotice(QStringLiteral("Moved %1 to the Trash. Could not move: %2")
                              .arg(name, failed.join(QStringLiteral(", "))));
            // The user may have chosen another application meanwhile.
            if (selectedPath_ == path) {
                setSelection(std::nullopt);
                setLeftovers(std::nullopt);
            }
            // The list reloads even when the selection changed meanwhile, so the moved application
            // drops out. The listing numbers make sure this newer listing wins.
            load();
        };
    });
}

void AppsController::moveSelection(int delta) {
    if (shown_.empty() || delta == 0) return;
    const auto it = std::find_if(shown_.begin(), shown_.end(),
                                 [&](const AppRecord& app) { return app.path == selectedPath_; });
    const auto count = static_cast<std::ptrdiff_t>(shown_.size());
    // With no shown row selected, a positive delta picks the first row and a negative one the
    // last. Otherwise the index is clamped: with 5 rows, index 3 and delta +4 give clamp(7, 0, 4)
    // = 4.
    std::ptrdiff_t index = delta > 0 ? 0 : count - 1;
    if (it != shown_.end())
        index = std::clamp<std::ptrdiff_t>(it - shown_.begin() + delta, 0, count - 1);
    // Only the selection changes; no leftovers search is started.
    setSelection(shown_[static_cast<std::size_t>(index)].path);
}

QVariantList AppsController::appList() const {
    QVariantList list;
    for (const AppRecord& app : apps_)
        list.append(toMap(app));
    return list;
}

QVariantList AppsController::shown() const {
    QVariantList list;
    for (const AppRecord& app : shown_)
        list.append(toMap(app));
    return list;
}

void AppsController::setFilter(const QString& filter) {
    if (filter == filter_) return;
    filter_ = filter;
    emit filterChanged();
    updateShown();
}

QString AppsController::selectedPath() const {
    return selectedPath_ ? toQString(*selectedPath_) : QString();
}

void AppsController::setSelectedPath(const QString& path) {
    // An empty string clears the selection.
    setSelection(path.isEmpty() ? std::nullopt : std::optional(toStd(path)));
}

void AppsController::setDuplicatesOnly(bool on) {
    if (on == duplicatesOnly_) return;
    duplicatesOnly_ = on;
    emit duplicatesOnlyChanged();
    updateShown();
}

QString AppsController::title() const {
    for (const AppRecord& app : apps_)
        if (app.path == selectedPath_) return toQString(app.name);
    // This fallback covers both no selection and a selected path missing from the current listing.
    return QStringLiteral("App leftovers");
}

bool AppsController::hasDetail() const {
    // Leftovers stay stored after the selection moves on but are shown only while their path
    // matches the selection.
    return leftovers_ && leftovers_->app.path == selectedPath_;
}

QString AppsController::aboutText() const {
    if (!hasDetail()) return {};
    return QStringLiteral("About ") + toQString(Format::bytes(leftovers_->total)) +
           QStringLiteral(" including leftovers.");
}

QVariantList AppsController::leftoverRows() const {
    QVariantList rows;
    if (!hasDetail()) return rows;
    // The rows come in the same group order that AppRemoval::moveToTrash uses.
    for (const auto* list : {&leftovers_->support, &leftovers_->caches, &leftovers_->prefs,
                             &leftovers_->logs, &leftovers_->other})
        for (const PathSize& item : *list)
            rows.append(toMap(item));
    return rows;
}

void AppsController::setApps(std::vector<AppRecord> apps) {
    apps_ = std::move(apps);
    updateShown();
    // The title is looked up in apps_, so the detail signal fires too.
    emit detailChanged(); // the title names the selected application when it is listed
}

void AppsController::updateShown() {
    // shown_ is rebuilt from apps_ every time: first the duplicates filter, then the name filter.
    std::vector<AppRecord> shown = apps_;
    if (duplicatesOnly_) {
        std::set<std::string> grouped;
        for (const BundleGroup& group : AppEngine::duplicateBundleGroups(apps_))
            for (const AppRecord& app : group.apps)
                grouped.insert(app.path);
        // Keeps only applications that belong to some duplicate bundle group.
        std::erase_if(shown, [&](const AppRecord& app) { return !grouped.count(app.path); });
    }
    // The filter and the names are both lowercased and NFC-normalised, so matching ignores case
    // and composed versus decomposed forms. An empty filter keeps every row.
    const std::string needle = Unicode::lowercasedNfc(toStd(filter_));
    if (!needle.empty())
        std::erase_if(shown, [&](const AppRecord& app) {
            return Unicode::lowercasedNfc(app.name).find(needle) == std::string::npos;
        });
    shown_ = std::move(shown);
    emit listChanged();
}

void AppsController::setLoading(bool loading) {
    if (loading == loading_) return;
    loading_ = loading;
    emit loadingChanged();
    // showsHint depends on loading, so the detail signal is emitted too.
    emit detailChanged();
}

void AppsController::setLeftovers(std::optional<Leftovers> leftovers) {
    leftovers_ = std::move(leftovers);
    emit detailChanged();
}

void AppsController::setNotice(const QString& notice) {
    if (notice == notice_) return;
    notice_ = notice;
    emit noticeChanged();
}

void AppsController::setMoving(bool moving) {
    if (moving == moving_) return;
    moving_ = moving;
    emit movingChanged();
}

void AppsController::setSelection(std::optional<std::string> path) {
    // An unchanged selection emits nothing.
    if (path == selectedPath_) return;
    selectedPath_ = std::move(path);
    emit selectedPathChanged();
    emit detailChanged();
}
