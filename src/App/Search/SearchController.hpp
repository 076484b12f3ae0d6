// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/MainThreadPost.hpp"
#include "Engine/Search/SearchEngine.hpp"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

// The state of one search overlay: query, filter choices, results, the selected row. Made
// with each overlay and dropped with it, so every opening starts afresh. The rows act on
// their paths through NodeActions. Main thread.
//
// A search runs on the global thread pool; its result comes back only while it is the
// newest search of a living controller: a search started later, a cleared query or the
// controller's end drops it (and stops its walk early). `busy` holds until the newest
// search is back.
class SearchController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QVariantList hits READ hitList NOTIFY hitsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(QString kind READ kindText NOTIFY kindChanged)
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY kindChanged)
    Q_PROPERTY(QString minSize READ minSize NOTIFY minSizeChanged)
    Q_PROPERTY(QString recency READ recency NOTIFY recencyChanged)
    Q_PROPERTY(
        QString selectedPath READ selectedPath WRITE setSelectedPath NOTIFY selectedPathChanged)
    Q_PROPERTY(bool showsNoResults READ showsNoResults NOTIFY showsNoResultsChanged)
    Q_PROPERTY(QStringList sizeChoices READ sizeChoices CONSTANT)
    Q_PROPERTY(QStringList recencyChoices READ recencyChoices CONSTANT)
    Q_PROPERTY(QVariantList kindChoices READ kindChoices CONSTANT)

public:
    // Runs one search: the trimmed query and the filter; stops early once `abandoned` is set.
    using Searcher = std::function<std::vector<SearchHit>(
        const std::string& query, const SearchFilter& filter, const std::atomic<bool>& abandoned)>;

    explicit SearchController(QObject* parent = nullptr);
    ~SearchController() override;

    // The searcher of this controller; the default searches the home folder.
    void setSearcher(Searcher searcher);

    // Starts a search with the query and the choices, or clears the hits when there is
    // nothing to search for (a blank query and no filter).
    Q_INVOKABLE void go();
    // Each stores its choice, then searches. An empty or unknown kind is any kind.
    Q_INVOKABLE void chooseKind(const QString& rawKind);
    Q_INVOKABLE void chooseSize(const QString& choice);
    Q_INVOKABLE void chooseRecency(const QString& choice);

    // What Space previews: the selected row's path, else the first hit's; "" when there is
    // neither, and the key is then left to the window.
    Q_INVOKABLE QString spaceTarget() const;

    // The filter of a set of choices: a size or age text outside the menus restricts nothing.
    static SearchFilter filterFor(std::optional<FileKind> kind, const QString& minSize,
                                  const QString& recency);
    SearchFilter currentFilter() const { return filterFor(kind_, minSize_, recency_); }

    QString query() const { return query_; }
    void setQuery(const QString& query);
    const std::vector<SearchHit>& hits() const { return hits_; }
    QVariantList hitList() const;
    bool busy() const { return busy_; }
    std::optional<FileKind> kind() const { return kind_; }
    QString kindText() const;
    QString kindLabel() const;
    QString minSize() const { return minSize_; }
    QString recency() const { return recency_; }
    QString selectedPath() const { return selectedPath_; }
    void setSelectedPath(const QString& path);
    bool showsNoResults() const;
    static QStringList sizeChoices();
    static QStringList recencyChoices();
    static QVariantList kindChoices();

signals:
    void queryChanged();
    void hitsChanged();
    void busyChanged();
    void kindChanged();
    void minSizeChanged();
    void recencyChanged();
    void selectedPathChanged();
    void showsNoResultsChanged();

private:
    void setHits(std::vector<SearchHit> hits);
    void setBusy(bool busy);
    // Drops the search in flight, if any: its result will not be applied.
    void abandonRunning();
    void updateNoResults();

    Searcher searcher_;
    std::shared_ptr<MainThreadPost> post_;
    std::shared_ptr<std::atomic<bool>> running_; // the newest search's abandon flag

    QString query_;
    std::vector<SearchHit> hits_;
    bool busy_ = false;
    std::optional<FileKind> kind_;
    QString minSize_;
    QString recency_;
    QString selectedPath_;
    bool showsNoResults_ = false;
};
