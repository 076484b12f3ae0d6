// SPDX-License-Identifier: MIT
#include "App/Search/SearchController.hpp"

#include "AppTest.hpp"

#include <QSignalSpy>
#include <QtTest>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

// The name is the part after the last '/'; for a path with no '/', rfind gives npos, npos + 1
// wraps to 0, and the whole string becomes the name.
SearchHit hit(const std::string& path) {
    return SearchHit{path.substr(path.rfind('/') + 1), path, FileKind::document, 1};
}

// A searcher whose searches wait until the test releases them, each answering with one hit
// named after its query. Records the queries and filters it was asked.
class GatedSearcher {
public:
    // Each call records its query and filter, wakes any waitForCalls, blocks until its query is
    // released, then notes the abandoned flag and answers with one hit at /home/u/<query>.
    SearchController::Searcher searcher() {
        return [this](const std::string& query, const SearchFilter& filter,
                      const std::atomic<bool>& abandoned) {
            std::unique_lock lock(mutex_);
            queries_.push_back(query);
            filters_.push_back(filter);
            changed_.notify_all();
            // Release is by query text, so one release frees every search with that query.
            changed_.wait(lock, [&] { return released_.count(query) != 0; });
            // Read after the release, so it shows whether the controller gave the search up while
            // it was held.
            abandonedSeen_[query] = abandoned.load();
            return std::vector<SearchHit>{hit("/home/u/" + query)};
        };
    }
    void release(const std::string& query) {
        std::lock_guard lock(mutex_);
        released_[query] = true;
        changed_.notify_all();
    }
    // Waits until `count` searches have begun.
    bool waitForCalls(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return queries_.size() >= count; });
    }
    std::vector<std::string> queries() {
        std::lock_guard lock(mutex_);
        return queries_;
    }
    std::vector<SearchFilter> filters() {
        std::lock_guard lock(mutex_);
        return filters_;
    }
    // Empty until that query's search has been released and gone past its check of the abandoned
    // flag.
    std::optional<bool> abandonedSeen(const std::string& query) {
        std::lock_guard lock(mutex_);
        const auto found = abandonedSeen_.find(query);
        if (found == abandonedSeen_.end()) return std::nullopt;
        return found->second;
    }
    // Runs while searches may still be blocked in the lambda; releasing them all lets their
    // threads return before the mutex and condition variable are destroyed.
    ~GatedSearcher() {
        // No search may outlive the gate.
        std::lock_guard lock(mutex_);
        for (const std::string& query : queries_)
            released_[query] = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> queries_;
    std::vector<SearchFilter> filters_;
    // Keyed by query text; a key present means searches with that query may return.
    std::map<std::string, bool> released_;
    std::map<std::string, bool> abandonedSeen_;
};

// A searcher that answers at once with fixed hits and counts its calls.
struct InstantSearcher {
    // Copied into each answer, so a test may change it between searches.
    std::vector<SearchHit> answer;
    // Atomic because searches run off the test thread.
    std::atomic<int> calls{0};
    SearchController::Searcher searcher() {
        return [this](const std::string&, const SearchFilter&, const std::atomic<bool>&) {
            ++calls;
            return answer;
        };
    }
};

// Polls while processing events, so posted results can land; false after ten seconds still busy.
bool waitUntilIdle(SearchController& controller) {
    return QTest::qWaitFor([&] { return !controller.busy(); }, 10000);
}

// Menu text for the 10 MB size choice, shared by several tests.
const QString kTenMB = QStringLiteral("\u2265 10 MB");

} // namespace

class SearchControllerTest : public QObject {
    Q_OBJECT

private slots:
    // Only the exact menu texts map to a filter; in binary units 10 MB is 10 × 1024 × 1024 =
    // 10485760 bytes, and "other texts" shows that an ASCII ">=" or a capital "D" gives none.
    void filterMapping_data() {
        QTest::addColumn<QString>("minSize");
        QTest::addColumn<QString>("recency");
        // The -1 in these columns means the optional is left empty, matching value_or(-1) below.
        QTest::addColumn<qint64>("minBytes"); // -1: absent
        QTest::addColumn<qint64>("days");
        QTest::newRow("any") << "Any size"
                             << "Any time" << qint64(-1) << qint64(-1);
        QTest::newRow("10 MB, 7 days") << kTenMB << "7 days" << qint64(10485760) << qint64(7);
        QTest::newRow("50 MB, 30 days")
            << QStringLiteral("\u2265 50 MB") << "30 days" << qint64(52428800) << qint64(30);
        QTest::newRow("100 MB, 90 days")
            << QStringLiteral("\u2265 100 MB") << "90 days" << qint64(104857600) << qint64(90);
        QTest::newRow("1 GB") << QStringLiteral("\u2265 1 GB") << "Any time" << qint64(1073741824)
                              << qint64(-1);
        QTest::newRow("other texts") << ">= 10 MB"
                                     << "7 Days" << qint64(-1) << qint64(-1);
    }
    void filterMapping() {
        QFETCH(QString, minSize);
        QFETCH(QString, recency);
        QFETCH(qint64, minBytes);
        QFETCH(qint64, days);
        // The kind passed in is always kept, whatever the size and recency texts.
        const SearchFilter filter = SearchController::filterFor(FileKind::image, minSize, recency);
        QCOMPARE(filter.kind, std::optional<FileKind>(FileKind::image));
        QCOMPARE(filter.minBytes.value_or(-1), minBytes);
        QCOMPARE(filter.days.value_or(-1), days);
    }

    // The menus list fixed texts; kinds are chosen by key, so "code" shows as "Developer".
    void menusAndChipTexts() {
        SearchController controller;
        QCOMPARE(controller.sizeChoices(),
                 (QStringList{"Any size", kTenMB, QStringLiteral("\u2265 50 MB"),
                              QStringLiteral("\u2265 100 MB"), QStringLiteral("\u2265 1 GB")}));
        QCOMPARE(controller.recencyChoices(),
                 (QStringList{"Any time", "7 days", "30 days", "90 days"}));
        QStringList kindLabels;
        for (const QVariant& choice : controller.kindChoices())
            kindLabels.append(choice.toMap().value("label").toString());
        QCOMPARE(kindLabels, (QStringList{"Any kind", "Folder", "Video", "Image", "Document",
                                          "Developer", "Archive", "Application"}));
        // chooseKind starts a search, so a searcher must be set before it.
        InstantSearcher search;
        controller.setSearcher(search.searcher());
        QCOMPARE(controller.kindLabel(), QStringLiteral("Any kind"));
        controller.chooseKind("code");
        QCOMPARE(controller.kindLabel(), QStringLiteral("Developer"));
        QVERIFY(waitUntilIdle(controller));
        controller.chooseKind("");
        QCOMPARE(controller.kindLabel(), QStringLiteral("Any kind"));
        QVERIFY(waitUntilIdle(controller));
        // "Any kind" with nothing else chosen leaves nothing to search for.
        QCOMPARE(search.calls.load(), 1);
    }

    // Return with a blank query and no filter clears the list and runs nothing; the query
    // reaches the searcher trimmed of spaces and tabs.
    void blankQueryClearsWithoutARun() {
        // The gated searcher shows what query text arrives; the instant one then shows a blank
        // query runs nothing.
        SearchController controller;
        InstantSearcher search;
        search.answer = {hit("/home/u/a.txt")};
        GatedSearcher gate;
        controller.setSearcher(gate.searcher());
        controller.setQuery(" \tnotes  ");
        controller.go();
        QVERIFY(gate.waitForCalls(1));
        QCOMPARE(gate.queries().front(), std::string("notes"));
        gate.release("notes");
        QVERIFY(waitUntilIdle(controller));
        // The first search's hit is in place, so the blank query below must clear it.
        QCOMPARE(controller.hits().size(), std::size_t(1));

        controller.setSearcher(search.searcher());
        controller.setQuery("   ");
        controller.go();
        // The list is cleared at once, with no search left running.
        QVERIFY(controller.hits().empty());
        QVERIFY(!controller.busy());
        QCOMPARE(search.calls.load(), 0);
        QVERIFY(controller.showsNoResults()); // the untrimmed query is not empty
    }

    void noResults_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("pressReturn");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("recency");
        QTest::addColumn<bool>("answers"); // the search finds one hit
        QTest::addColumn<bool>("shows");
        QTest::newRow("opened") << "" << false << ""
                                << "Any size"
                                << "Any time" << false << false;
        QTest::newRow("typed, no Return") << "rep" << false << ""
                                          << "Any size"
                                          << "Any time" << false << true;
        QTest::newRow("spaces, Return") << "  " << true << ""
                                        << "Any size"
                                        << "Any time" << false << true;
        QTest::newRow("found") << "rep" << true << ""
                               << "Any size"
                               << "Any time" << true << false;
        QTest::newRow("nothing found") << "rep" << true << ""
                                       << "Any size"
                                       << "Any time" << false << true;
        QTest::newRow("kind alone") << "" << false << "video"
                                    << "Any size"
                                    << "Any time" << false << true;
        QTest::newRow("size alone") << "" << false << "" << kTenMB << "Any time" << false << true;
        QTest::newRow("age alone") << "" << false << ""
                                   << "Any size"
                                   << "30 days" << false << true;
        QTest::newRow("age, found") << "" << false << ""
                                    << "Any size"
                                    << "30 days" << true << false;
    }
    void noResults() {
        QFETCH(QString, query);
        QFETCH(bool, pressReturn);
        QFETCH(QString, kind);
        QFETCH(QString, size);
        QFETCH(QString, recency);
        QFETCH(bool, answers);
        QFETCH(bool, shows);
        SearchController controller;
        InstantSearcher search;
        // With no answer set, the search returns nothing.
        if (answers) search.answer = {hit("/home/u/report.txt")};
        controller.setSearcher(search.searcher());
        controller.setQuery(query);
        // Only choices that differ from the defaults are made, so the default rows choose nothing.
        if (!kind.isEmpty()) controller.chooseKind(kind);
        if (size != "Any size") controller.chooseSize(size);
        if (recency != "Any time") controller.chooseRecency(recency);
        if (pressReturn) controller.go();
        QVERIFY(waitUntilIdle(controller));
        QCOMPARE(controller.showsNoResults(), shows);
    }

    // While a search is running, "no results" is never shown.
    void noResultsHiddenWhileBusy() {
        SearchController controller;
        GatedSearcher gate;
        controller.setSearcher(gate.searcher());
        controller.setQuery("rep");
        controller.go();
        QVERIFY(controller.busy());
        QVERIFY(!controller.showsNoResults());
        gate.release("rep");
        QVERIFY(waitUntilIdle(controller));
    }

    // The list shows the newest search's result, whichever search finishes first; an older
    // one finishing later is dropped (and was told to stop), and the list stays busy until
    // the newest is back.
    void newestSearchWins_data() {
        QTest::addColumn<bool>("newestFirst");
        QTest::newRow("newest finishes first") << true;
        QTest::newRow("oldest finishes first") << false;
    }
    void newestSearchWins() {
        QFETCH(bool, newestFirst);
        SearchController controller;
        GatedSearcher gate;
        controller.setSearcher(gate.searcher());
        // A size choice starts a search by itself, here with an empty query.
        controller.chooseSize(kTenMB);
        QVERIFY(gate.waitForCalls(1));
        // Setting the query alone starts nothing; the kind choice that follows starts the second
        // search, which is why only two queries are recorded.
        controller.setQuery("clip");
        controller.chooseKind("video");
        QVERIFY(gate.waitForCalls(2));
        QCOMPARE(gate.queries(), (std::vector<std::string>{"", "clip"}));
        QCOMPARE(gate.filters()[1].kind, std::optional<FileKind>(FileKind::video));
        // The second search carries the size chosen earlier along with the new kind.
        QCOMPARE(gate.filters()[1].minBytes, std::optional<std::int64_t>(10485760));

        // Made after both searches are running, so it counts only what either of them publishes.
        QSignalSpy hitsChanged(&controller, &SearchController::hitsChanged);
        gate.release(newestFirst ? "clip" : "");
        QVERIFY(QTest::qWaitFor(
            [&] { return gate.abandonedSeen(newestFirst ? "clip" : "").has_value(); }));
        QTest::qWait(50); // let a posted result land, if one were going to
        // Busy stays on when only the older search has come back, and ends when the newest has.
        QCOMPARE(controller.busy(), !newestFirst);
        gate.release(newestFirst ? "" : "clip");
        QVERIFY(QTest::qWaitFor(
            [&] { return gate.abandonedSeen(newestFirst ? "" : "clip").has_value(); }));
        QVERIFY(waitUntilIdle(controller));
        QTest::qWait(50);
        QCOMPARE(controller.hits(), std::vector<SearchHit>{hit("/home/u/clip")});
        // One change only: the older result never reached the list, whichever order they finished
        // in.
        QCOMPARE(hitsChanged.count(), 1);
        // The older search was told to stop; the newest was not.
        QCOMPARE(gate.abandonedSeen(""), std::optional<bool>(true));
        QCOMPARE(gate.abandonedSeen("clip"), std::optional<bool>(false));
    }

    // A result that comes back after the overlay closed goes nowhere.
    void closedOverlayDropsItsResult() {
        // Declared before the controller so it is destroyed after it, keeping the lambda's `this`
        // valid for any search still running.
        GatedSearcher gate;
        auto controller = std::make_unique<SearchController>();
        controller->setSearcher(gate.searcher());
        controller->setQuery("late");
        controller->go();
        QVERIFY(gate.waitForCalls(1));
        // Destroying the controller while its search is held marks that search abandoned.
        controller.reset();
        gate.release("late");
        QVERIFY(QTest::qWaitFor([&] { return gate.abandonedSeen("late").has_value(); }));
        QCOMPARE(gate.abandonedSeen("late"), std::optional<bool>(true));
        QTest::qWait(50); // a stray post would touch the destroyed controller here
    }

    // Space previews the clicked row, else the first hit; with neither it is left alone.
    void spaceTarget() {
        SearchController controller;
        InstantSearcher search;
        controller.setSearcher(search.searcher());
        // No hits and no selection leave nothing to preview.
        QCOMPARE(controller.spaceTarget(), QString());

        search.answer = {hit("/home/u/one"), hit("/home/u/two"), hit("/home/u/three")};
        controller.setQuery("o");
        controller.go();
        QVERIFY(QTest::qWaitFor([&] { return controller.hits().size() == 3; }));
        // With no row clicked, the first hit is the target.
        QCOMPARE(controller.spaceTarget(), QStringLiteral("/home/u/one"));
        // The clicked row takes over from the first hit.
        controller.setSelectedPath("/home/u/three");
        search.answer = {hit("/home/u/four")};
        controller.go(); // the selection outlives a search that no longer lists it
        QVERIFY(QTest::qWaitFor([&] { return controller.hits().size() == 1; }));
        QCOMPARE(controller.spaceTarget(), QStringLiteral("/home/u/three"));
    }
};

MERVANE_APP_TEST(SearchControllerTest);
#include "SearchControllerTest.moc"
