// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/NodeRef.hpp"
#include "Engine/Analyses/BigWinsEngine.hpp"
#include "Engine/Tree/Models.hpp"

#include <QAbstractListModel>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// What one load of the reclaim list measured.
struct ReclaimLists {
    std::vector<ReclaimItem> probes;    // largest first
    std::vector<TreeWin> treeWins;      // largest first
    std::vector<LargeOldFile> largeOld; // largest first
    std::int64_t snapshots = 0;
};

// One line of the reclaim list's body: a section heading, the "nothing found" text, a
// category heading, a candidate or the snapshot line.
struct ReclaimRow {
    enum class Kind { section, none, group, candidate, snapshot };
    Kind kind = Kind::candidate;
    std::string path; // a candidate's path, its key in the pick set
    std::int64_t bytes = 0;
    QString title; // heading, candidate title or snapshot text
    QString note;
    bool caution = false;
    bool trashAction = false;
    int gap = 0; // space above the line
};

// The reclaim list's body as one flat list, so the view lays out only the lines on
// screen however many candidates there are. Roles: kind ("section", "none", "group",
// "row", "snapshot"), key (the path's bytes one character each: hand it back to the
// controller), path (for display), bytes, sizeText, title, note, caution, trashAction,
// picked, gap. Main thread only.
class ReclaimRows : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        PathRole,
        BytesRole,
        SizeTextRole,
        TitleRole,
        NoteRole,
        CautionRole,
        TrashActionRole,
        PickedRole,
        GapRole,
    };

    static constexpr int kEmptyFoldersShown = 40;

    using QAbstractListModel::QAbstractListModel;

    // The lines in their order: the cache places (always, with "No known caches found."
    // when there are none), the build-artefact folders under category headings in
    // ascending byte order, the large idle files, the first 40 empty folders, then the
    // snapshot line when there is at least one snapshot.
    static std::vector<ReclaimRow> build(const ReclaimLists& lists,
                                         const std::vector<NodePtr>& emptyFolders);
    // "%lld Time Machine local snapshot" and "s" unless the count is 1.
    static QString snapshotText(std::int64_t count);

    void setRows(std::vector<ReclaimRow> rows, const std::set<std::string>& picked);
    // Updates the picked role of the lines whose path changed state.
    void setPicked(const std::set<std::string>& picked);

    const std::vector<ReclaimRow>& rows() const { return rows_; }
    // One line's roles by name; empty for a row out of range.
    Q_INVOKABLE QVariantMap get(int row) const;
    int count() const { return static_cast<int>(rows_.size()); }

    // The key QML hands back for a path, and the path of a key.
    static QString keyOf(const std::string& path);
    static std::string pathOf(const QString& key);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    std::vector<ReclaimRow> rows_;
    std::vector<char> picked_; // per line
};
