// SPDX-License-Identifier: MIT
#include "App/Reclaim/ReclaimRows.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Reclaim/ReclaimEngine.hpp"
#include "Engine/Tree/Format.hpp"

#include <map>

namespace {

// Space above a line: a line that opens a section gets the larger gap, every other line the
// smaller one, and the first line of the list gets none.
constexpr int kSectionGap = 18;
constexpr int kLineGap = 6;

struct Builder {
    std::vector<ReclaimRow> rows;

    void line(ReclaimRow row, bool opensSection) {
        // For example, the first section heading gets 0, a later section heading 18, and a group
        // heading or a candidate 6.
        row.gap = rows.empty() ? 0 : (opensSection ? kSectionGap : kLineGap);
        rows.push_back(std::move(row));
    }
    void heading(ReclaimRow::Kind kind, const char* title) {
        ReclaimRow row;
        row.kind = kind;
        row.title = QString::fromUtf8(title);
        // Only section headings open a section, so the "nothing found" text sits at the line gap
        // under its heading.
        line(std::move(row), kind == ReclaimRow::Kind::section);
    }
    // The kind is left at ReclaimRow's default, candidate.
    void candidate(const std::string& path, std::int64_t bytes, const std::string& title,
                   const std::string& note, bool caution, bool trashAction) {
        ReclaimRow row;
        row.path = path;
        row.bytes = bytes;
        row.title = toQString(title);
        row.note = toQString(note);
        row.caution = caution;
        row.trashAction = trashAction;
        line(std::move(row), false);
    }
};

// The strings are what QML reads in the kind role; a candidate reads as "row", and the return
// after the switch covers a value outside the enum.
const char* kindName(ReclaimRow::Kind kind) {
    switch (kind) {
    case ReclaimRow::Kind::section:
        return "section";
    case ReclaimRow::Kind::none:
        return "none";
    case ReclaimRow::Kind::group:
        return "group";
    case ReclaimRow::Kind::candidate:
        return "row";
    case ReclaimRow::Kind::snapshot:
        return "snapshot";
    }
    return "row";
}

} // namespace

std::vector<ReclaimRow> ReclaimRows::build(const ReclaimLists& lists,
                                           const std::vector<NodePtr>& emptyFolders) {
    Builder out;
    out.heading(ReclaimRow::Kind::section, "Caches & developer junk");
    if (lists.probes.empty()) out.heading(ReclaimRow::Kind::none, "No known caches found.");
    // Whether a cache place's action is to empty the Trash comes from its probe id through
    // ReclaimEngine::isTrashAction.
    for (const ReclaimItem& item : lists.probes)
        out.candidate(item.path, item.bytes, item.label, item.note, item.caution,
                      ReclaimEngine::isTrashAction(item.id));

    if (!lists.treeWins.empty()) {
        out.heading(ReclaimRow::Kind::section, "In this scan");
        // Byte order of the category names, each group in the list's own order.
        std::map<std::string, std::vector<const TreeWin*>> groups;
        // std::map sorts categories by byte comparison, so "Rust" comes before "node" ('R' is
        // below 'n'). Each group keeps the pointers in treeWins order. The pointers stay valid
        // because `lists` is only read while the rows are built.
        for (const TreeWin& win : lists.treeWins)
            groups[win.category].push_back(&win);
        for (const auto& [category, wins] : groups) {
            ReclaimRow heading;
            heading.kind = ReclaimRow::Kind::group;
            heading.title = toQString(category);
            // A category heading takes the line gap, not the section gap.
            out.line(std::move(heading), false);
            for (const TreeWin* win : wins)
                out.candidate(win->path, win->bytes, win->name, win->note, false, false);
        }
    }

    if (!lists.largeOld.empty()) {
        // Large files are always marked caution, and their note is the full path.
        out.heading(ReclaimRow::Kind::section, "Large files unused 30+ days");
        for (const LargeOldFile& file : lists.largeOld)
            out.candidate(file.path, file.bytes, file.name, file.path, true, false);
    }

    if (!emptyFolders.empty()) {
        out.heading(ReclaimRow::Kind::section, "Empty folders");
        // Only the first kEmptyFoldersShown folders become lines: 55 empty folders give 40 lines.
        const std::size_t shown = std::min<std::size_t>(emptyFolders.size(), kEmptyFoldersShown);
        for (std::size_t i = 0; i < shown; ++i) {
            const DiskNode& folder = *emptyFolders[i];
            out.candidate(folder.path, folder.size, folder.name, folder.path, false, false);
        }
    }

    // The caches heading always comes first, so the snapshot line always gets the section gap.
    if (lists.snapshots >= 1) {
        ReclaimRow row;
        row.kind = ReclaimRow::Kind::snapshot;
        row.title = snapshotText(lists.snapshots);
        out.line(std::move(row), true);
    }
    return std::move(out.rows);
}

// A count of 1 gives "1 Time Machine local snapshot", 3 gives "3 Time Machine local snapshots",
// and 0 also takes the "s".
QString ReclaimRows::snapshotText(std::int64_t count) {
    return QString::number(count) + QStringLiteral(" Time Machine local snapshot") +
           (count == 1 ? QString() : QStringLiteral("s"));
}

void ReclaimRows::setRows(std::vector<ReclaimRow> rows, const std::set<std::string>& picked) {
    // The count is compared before the move replaces rows_.
    const bool countChanges = rows.size() != rows_.size();
    beginResetModel();
    rows_ = std::move(rows);
    // Ticks are rebuilt from scratch, and only candidate lines can hold one, so headings (whose
    // path is empty) never read as picked.
    picked_.assign(rows_.size(), 0);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        picked_[i] = rows_[i].kind == ReclaimRow::Kind::candidate && picked.count(rows_[i].path);
    endResetModel();
    // Views reread everything after the reset; countChanged goes out only when the number of lines
    // differs.
    if (countChanges) emit countChanged();
}

void ReclaimRows::setPicked(const std::set<std::string>& picked) {
    // One signal per run of changed lines: Select All may change thousands at once.
    int first = -1;
    // flush sends one dataChanged for lines first to end-1 and closes the open run.
    const auto flush = [&](int end) {
        if (first < 0) return;
        emit dataChanged(index(first), index(end - 1), {PickedRole});
        first = -1;
    };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const char now =
            rows_[i].kind == ReclaimRow::Kind::candidate && picked.count(rows_[i].path);
        if (now == picked_[i]) {
            flush(static_cast<int>(i));
            continue;
        }
        picked_[i] = now;
        if (first < 0) first = static_cast<int>(i);
    }
    // Closes a run that reaches the last line.
    flush(count());
}

QString ReclaimRows::keyOf(const std::string& path) {
    // Each byte of the path becomes one Latin-1 character, so any byte sequence, valid UTF-8 or
    // not, survives the trip to QML. The bytes C3 A9 become two characters.
    return QString::fromLatin1(path.data(), static_cast<qsizetype>(path.size()));
}

std::string ReclaimRows::pathOf(const QString& key) {
    // Each character maps back to its one byte, which holds for keys made by keyOf.
    return key.toLatin1().toStdString();
}

int ReclaimRows::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

QVariant ReclaimRows::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    // Past this guard the row is a valid, non-negative index below count().
    const auto at = static_cast<std::size_t>(index.row());
    const ReclaimRow& row = rows_[at];
    switch (role) {
    case KindRole:
        return QString::fromLatin1(kindName(row.kind));
    case KeyRole:
        return keyOf(row.path);
    case PathRole:
        return toQString(row.path);
    case BytesRole:
        return qint64(row.bytes);
    case SizeTextRole:
        return toQString(Format::bytes(row.bytes));
    case TitleRole:
        return row.title;
    case NoteRole:
        return row.note;
    case CautionRole:
        return row.caution;
    case TrashActionRole:
        return row.trashAction;
    case PickedRole:
        return picked_[at] != 0;
    case GapRole:
        return row.gap;
    default:
        return {};
    }
}

// Keys come from roleNames() on each call, so get() and delegates use the same names.
QVariantMap ReclaimRows::get(int row) const {
    QVariantMap line;
    if (row < 0 || row >= count()) return line;
    const QHash<int, QByteArray> roles = roleNames();
    for (auto it = roles.begin(); it != roles.end(); ++it)
        line.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
    return line;
}

QHash<int, QByteArray> ReclaimRows::roleNames() const {
    return {{KindRole, "kind"},
            {KeyRole, "key"},
            {PathRole, "path"},
            {BytesRole, "bytes"},
            {SizeTextRole, "sizeText"},
            {TitleRole, "title"},
            {NoteRole, "note"},
            {CautionRole, "caution"},
            {TrashActionRole, "trashAction"},
            {PickedRole, "picked"},
            {GapRole, "gap"}};
}
