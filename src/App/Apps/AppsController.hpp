// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/MainThreadPost.hpp"
#include "Engine/Apps/AppRecords.hpp"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the uninstaller pane is built with; empty fields take the application's own.
struct AppsConfig {
    std::function<std::vector<AppRecord>()> listApps; // AppEngine::listApps(250)
    // AppEngine::leftovers of the record among the applications listed
    std::function<Leftovers(const AppRecord&, const std::vector<AppRecord>&)> leftovers;
};

// The state of one uninstaller pane: the applications, the filter and the duplicate
// switch, the selection, the selected application's leftovers, and moving it to the
// Trash. Each pane makes its own; nothing is stored. Lives on the main thread; listings,
// leftovers and moves run on the global thread pool and come back to it. Results for a
// controller that is gone are dropped (a move still runs to its end).
class AppsController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantList apps READ appList NOTIFY listChanged)
    Q_PROPERTY(QVariantList shown READ shown NOTIFY listChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(
        QString selectedPath READ selectedPath WRITE setSelectedPath NOTIFY selectedPathChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool duplicatesOnly READ duplicatesOnly WRITE setDuplicatesOnly NOTIFY
                   duplicatesOnlyChanged)
    // The right column.
    Q_PROPERTY(QString title READ title NOTIFY detailChanged)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged)
    Q_PROPERTY(bool showsHint READ showsHint NOTIFY detailChanged)
    Q_PROPERTY(QString aboutText READ aboutText NOTIFY detailChanged)
    Q_PROPERTY(bool forAllUsers READ forAllUsers NOTIFY detailChanged)
    Q_PROPERTY(QVariantList leftoverRows READ leftoverRows NOTIFY detailChanged)
    Q_PROPERTY(bool moving READ moving NOTIFY movingChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString allUsersNotice READ allUsersNotice CONSTANT)

public:
    explicit AppsController(QObject* parent = nullptr);
    AppsController(AppsConfig config, QObject* parent = nullptr);
    ~AppsController() override;

    static const QString kAllUsersNotice;

    // Lists the applications again; the selection and detail stay. Of overlapping
    // listings the one started last counts; `loading` holds until it is back.
    Q_INVOKABLE void load();
    // A click on a row: selects it and finds its leftovers, shown if it is still selected.
    Q_INVOKABLE void selectApp(const QString& path);
    // Moves the application shown in the detail and its leftovers to the Trash; refuses
    // one installed for all users. Afterwards the selection clears and the list reloads,
    // unless the application itself could not be moved.
    Q_INVOKABLE void trashApp();
    // Selects the shown row `delta` rows away from the selected one (the first or last
    // when none is); the leftovers are not looked for, as with any selection but a click.
    Q_INVOKABLE void moveSelection(int delta);

    // ---- typed state (C++ callers and tests) ----
    const std::vector<AppRecord>& appRecords() const { return apps_; }
    const std::vector<AppRecord>& shownRecords() const { return shown_; }
    const std::optional<Leftovers>& leftovers() const { return leftovers_; }

    QVariantList appList() const;
    QVariantList shown() const;
    QString filter() const { return filter_; }
    void setFilter(const QString& filter);
    QString selectedPath() const;
    void setSelectedPath(const QString& path);
    bool loading() const { return loading_; }
    bool duplicatesOnly() const { return duplicatesOnly_; }
    void setDuplicatesOnly(bool on);
    QString title() const;
    bool hasDetail() const;
    bool showsHint() const { return !leftovers_ && !loading_; }
    QString aboutText() const;
    bool forAllUsers() const { return hasDetail() && leftovers_->forAllUsers; }
    QVariantList leftoverRows() const;
    bool moving() const { return moving_; }
    QString notice() const { return notice_; }
    QString allUsersNotice() const { return kAllUsersNotice; }

    // Waits (processing events) until no background work is pending. For tests.
    bool waitForIdle(int timeoutMs = 30000);
    int pendingJobs() const { return work_.pending(); }

signals:
    void listChanged();
    void filterChanged();
    void selectedPathChanged();
    void loadingChanged();
    void duplicatesOnlyChanged();
    void detailChanged();
    void movingChanged();
    void noticeChanged();

private:
    void setApps(std::vector<AppRecord> apps);
    void setLoading(bool loading);
    void setLeftovers(std::optional<Leftovers> leftovers);
    void setNotice(const QString& notice);
    void setMoving(bool moving);
    void setSelection(std::optional<std::string> path);
    void updateShown();

    AppsConfig config_;
    BackgroundWork work_;
    std::uint64_t listingsStarted_ = 0;
    std::uint64_t listingShown_ = 0; // the newest listing applied

    std::vector<AppRecord> apps_;
    QString filter_;
    std::optional<std::string> selectedPath_;
    std::optional<Leftovers> leftovers_;
    bool loading_ = true;
    bool duplicatesOnly_ = false;
    std::vector<AppRecord> shown_;
    bool moving_ = false;
    QString notice_;
};
