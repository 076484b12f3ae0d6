// SPDX-License-Identifier: MIT
#include "App/Search/SearchController.hpp"

#include "Engine/System/UserDirs.hpp"

#include <QThreadPool>
#include <QVariantMap>

namespace {

// The first entry of the size menu; valueOf finds no value for it, so it restricts nothing, and
// updateNoResults compares minSize_ with it to tell whether a size filter is chosen.
const QString kAnySize = QStringLiteral("Any size");
const QString kAnyTime = QStringLiteral("Any time");

// A menu entry: the text shown and stored as the choice, and the limit it stands for, in bytes or
// days.
struct Choice {
    QString text;
    std::int64_t value;
};

// The size menu below "Any size", in its order; "≥" is U+2265.
const std::vector<Choice>& sizeTable() {
    // Binary units: 10 MB is 10 × 1024 × 1024 = 10485760 bytes, and 1 GB is 1024³ = 1073741824
    // bytes.
    static const std::vector<Choice> table{{QStringLiteral("\u2265 10 MB"), 10485760},
                                           {QStringLiteral("\u2265 50 MB"), 52428800},
                                           {QStringLiteral("\u2265 100 MB"), 104857600},
                                           {QStringLiteral("\u2265 1 GB"), 1073741824}};
    return table;
}

// Ages in days, matched by text the same way as sizes.
const std::vector<Choice>& recencyTable() {
    static const std::vector<Choice> table{{QStringLiteral("7 days"), 7},
                                           {QStringLiteral("30 days"), 30},
                                           {QStringLiteral("90 days"), 90}};
    return table;
}

// Exact text match; any other text, "Any size" and "Any time" included, gives nullopt, which
// leaves that part of the filter unset.
std::optional<std::int64_t> valueOf(const std::vector<Choice>& table, const QString& text) {
    for (const Choice& choice : table)
        if (choice.text == text) return choice.value;
    return std::nullopt;
}

// The kind menu's kinds after "Any kind", in its order.
constexpr FileKind kMenuKinds[] = {FileKind::folder,   FileKind::video, FileKind::image,
                                   FileKind::document, FileKind::code,  FileKind::archive,
                                   FileKind::app};

// Builds from the view's bytes and length, so the text need not end in a null.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Spaces and tabs only: line breaks are the engine's to trim.
QString trimmedOfSpaces(const QString& text) {
    // Example: " \tcat " gives "cat", and a query of spaces only gives "", which go() treats as no
    // query.
    qsizetype begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t'))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// minSize_ and recency_ start on their "Any" entries and kind_ is unset, so the first filter is
// empty.
SearchController::SearchController(QObject* parent)
    : QObject(parent)
    , post_(std::make_shared<MainThreadPost>(this))
    , minSize_(kAnySize)
    , recency_(kAnyTime) {
    // The home folder is read once, here, and copied into the searcher, so every search of this
    // controller walks the same root.
    searcher_ = [home = UserDirs::home()](const std::string& query, const SearchFilter& filter,
                                          const std::atomic<bool>& abandoned) {
        return SearchEngine::search(query, home, filter, {}, &abandoned);
    };
}

SearchController::~SearchController() {
    abandonRunning();
    post_->close();
}

void SearchController::setSearcher(Searcher searcher) {
    searcher_ = std::move(searcher);
}

void SearchController::go() {
    const QString trimmed = trimmedOfSpaces(query_);
    const SearchFilter filter = currentFilter();
    // The older search is dropped before either branch, so clearing the hits also stops a walk
    // still running and discards its late result.
    abandonRunning();
    if (trimmed.isEmpty() && filter.isEmpty()) {
        setHits({});
        setBusy(false);
        return;
    }
    // Each search gets its own flag; running_ holds the newest one, and a result is applied only
    // while its flag is still running_.
    auto flag = std::make_shared<std::atomic<bool>>(false);
    running_ = flag;
    setBusy(true);
    QThreadPool::globalInstance()->start(
        [searcher = searcher_, post = post_, flag, query = trimmed.toStdString(), filter, this] {
            std::vector<SearchHit> hits = searcher(query, filter, *flag);
            // Runs only while the controller lives; it then checks that no newer search began.
            post->post([this, flag, hits = std::move(hits)]() mutable {
                // A newer go() or the destructor has replaced or reset running_: this result is
                // stale, and busy stays set for the newer search.
                if (running_ != flag) return;
                running_.reset();
                setHits(std::move(hits));
                setBusy(false);
            });
        });
}

// Signals only when the kind changes, but searches again in either case.
void SearchController::chooseKind(const QString& rawKind) {
    const auto kind = FileKinds::fromRawText(rawKind.toStdString());
    if (kind != kind_) {
        kind_ = kind;
        emit kindChanged();
        updateNoResults();
    }
    go();
}

void SearchController::chooseSize(const QString& choice) {
    if (choice != minSize_) {
        minSize_ = choice;
        emit minSizeChanged();
        updateNoResults();
    }
    go();
}

void SearchController::chooseRecency(const QString& choice) {
    if (choice != recency_) {
        recency_ = choice;
        emit recencyChanged();
        updateNoResults();
    }
    go();
}

QString SearchController::spaceTarget() const {
    if (!selectedPath_.isEmpty()) return selectedPath_;
    return hits_.empty() ? QString() : QString::fromStdString(hits_.front().path);
}

// Example: "≥ 50 MB" and "Any time" give minBytes 52428800 and no days limit.
SearchFilter SearchController::filterFor(std::optional<FileKind> kind, const QString& minSize,
                                         const QString& recency) {
    SearchFilter filter;
    filter.kind = kind;
    filter.minBytes = valueOf(sizeTable(), minSize);
    filter.days = valueOf(recencyTable(), recency);
    return filter;
}

void SearchController::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
    updateNoResults();
}

// Each hit becomes a map of name, path, raw kind text and size; the raw text is the same one
// chooseKind accepts.
QVariantList SearchController::hitList() const {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(hits_.size()));
    for (const SearchHit& hit : hits_)
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(hit.name)},
                                {QStringLiteral("path"), QString::fromStdString(hit.path)},
                                {QStringLiteral("kind"), fromUtf8(FileKinds::rawText(hit.kind))},
                                {QStringLiteral("size"), static_cast<qint64>(hit.size)}});
    return list;
}

QString SearchController::kindText() const {
    return kind_ ? fromUtf8(FileKinds::rawText(*kind_)) : QString();
}

QString SearchController::kindLabel() const {
    return kind_ ? fromUtf8(FileKinds::displayName(*kind_)) : QStringLiteral("Any kind");
}

void SearchController::setSelectedPath(const QString& path) {
    if (path == selectedPath_) return;
    selectedPath_ = path;
    emit selectedPathChanged();
}

bool SearchController::showsNoResults() const {
    return showsNoResults_;
}

// The texts listed are the same strings chooseSize stores and valueOf matches, so a choice made
// from this list maps back to its value.
QStringList SearchController::sizeChoices() {
    QStringList choices{kAnySize};
    for (const Choice& choice : sizeTable())
        choices.append(choice.text);
    return choices;
}

QStringList SearchController::recencyChoices() {
    QStringList choices{kAnyTime};
    for (const Choice& choice : recencyTable())
        choices.append(choice.text);
    return choices;
}

QVariantList SearchController::kindChoices() {
    QVariantList choices{QVariantMap{{QStringLiteral("label"), QStringLiteral("Any kind")},
                                     {QStringLiteral("kind"), QString()}}};
    for (const FileKind kind : kMenuKinds)
        choices.append(
            QVariantMap{{QStringLiteral("label"), fromUtf8(FileKinds::displayName(kind))},
                        {QStringLiteral("kind"), fromUtf8(FileKinds::rawText(kind))}});
    return choices;
}

// Equal hits emit nothing, so a repeated search with the same result leaves the view as it is.
void SearchController::setHits(std::vector<SearchHit> hits) {
    if (hits == hits_) return;
    hits_ = std::move(hits);
    emit hitsChanged();
    updateNoResults();
}

void SearchController::setBusy(bool busy) {
    if (busy == busy_) return;
    busy_ = busy;
    emit busyChanged();
    updateNoResults();
}

// Only the flag is set, and the walk stops when it next checks it; resetting running_ makes the
// posted result fail the check in go().
void SearchController::abandonRunning() {
    if (!running_) return;
    running_->store(true, std::memory_order_relaxed);
    running_.reset();
}

// Shown only when a search has finished with nothing found and something was asked: a query or a
// choice off its "Any" entry.
void SearchController::updateNoResults() {
    const bool shows = hits_.empty() && !busy_ &&
                       (!query_.isEmpty() || kind_ || minSize_ != kAnySize || recency_ != kAnyTime);
    if (shows == showsNoResults_) return;
    showsNoResults_ = shows;
    emit showsNoResultsChanged();
}
