// SPDX-License-Identifier: MIT
#include "App/Monitor/PulseMonitor.hpp"

#include "AppTest.hpp"

#include <QThreadPool>
#include <QtTest>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// Idle is whatever user and sys leave of 100; the inputs may lie outside 0..100 on purpose to
// exercise clamping.
PulseReading withLoad(double user, double sys = 0) {
    PulseReading reading;
    reading.snapshot.cpuUser = user;
    reading.snapshot.cpuSys = sys;
    reading.snapshot.cpuIdle = 100 - user - sys;
    return reading;
}

// Hands out scripted readings on the pool thread; while held, a sample stays in flight.
class FakeSampler {
public:
    // Counts the call before it can block, so calls() reports a sample that has started even while
    // it is held; an empty script answers with zero load.
    PulseReading next() {
        std::unique_lock lock(mutex_);
        ++calls_;
        // Blocks the pool thread until hold(false), which keeps the sample in flight for as long
        // as the test needs.
        changed_.wait(lock, [&] { return !holding_; });
        if (script_.empty()) return withLoad(0);
        PulseReading reading = std::move(script_.front());
        script_.pop_front();
        return reading;
    }
    void push(PulseReading reading) {
        std::lock_guard lock(mutex_);
        script_.push_back(std::move(reading));
    }
    // Notifies after the lock is released, so the woken sampler can take the mutex at once.
    void hold(bool holding) {
        {
            std::lock_guard lock(mutex_);
            holding_ = holding;
        }
        changed_.notify_all();
    }
    int calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PulseReading> script_;
    int calls_ = 0;
    bool holding_ = false;
};

// The 60-second default keeps the timer from firing during tests that drive tick() by hand; the
// lambda holds the fake by shared_ptr, so the sampler outlives a monitor destroyed mid-sample.
std::unique_ptr<PulseMonitor> makeMonitor(const std::shared_ptr<FakeSampler>& fake,
                                          int intervalMs = 60000) {
    return std::make_unique<PulseMonitor>([fake] { return fake->next(); }, intervalMs);
}

// The spy exists before tick(), so a sampleChanged emitted quickly is not missed; returns true
// once it arrives within 5 seconds.
bool tickAndApply(PulseMonitor& monitor) {
    QSignalSpy applied(&monitor, &PulseMonitor::sampleChanged);
    monitor.tick();
    return applied.wait(5000);
}

} // namespace

class PulseMonitorTest : public QObject {
    Q_OBJECT

private slots:
    // With a 20 ms interval, setActive(true) samples at once and then on every timer tick; after
    // setActive(false), isSampling goes false, and no new sampler calls appear within 100 ms.
    void samplesAtOnceThenOnTheTimerWhileActive() {
        auto fake = std::make_shared<FakeSampler>();
        auto monitor = makeMonitor(fake, 20);
        QVERIFY(!monitor->hasSample());
        // Before any sample, the history is already 60 zeros long.
        QCOMPARE(monitor->history(), std::vector<double>(60, 0.0));
        monitor->setActive(true);
        QVERIFY(monitor->isSampling());
        QTRY_VERIFY(monitor->hasSample());
        QTRY_VERIFY(fake->calls() >= 3);
        monitor->setActive(false);
        // Polled rather than checked once, since isSampling can stay true while a started sample
        // finishes.
        QTRY_VERIFY(!monitor->isSampling());
        const int calls = fake->calls();
        QTest::qWait(100);
        QCOMPARE(fake->calls(), calls);
    }

    // Ticks arriving while a sample is held are dropped, not queued: after release there is only
    // one sampler call and one signal, and the next tick starts a second call.
    void aTickWhileASampleIsInFlightIsDropped() {
        auto fake = std::make_shared<FakeSampler>();
        auto monitor = makeMonitor(fake);
        fake->hold(true);
        QSignalSpy applied(monitor.get(), &PulseMonitor::sampleChanged);
        monitor->tick();
        QTRY_COMPARE(fake->calls(), 1);
        monitor->tick();
        monitor->tick();
        fake->hold(false);
        QVERIFY(applied.wait(5000));
        // Gives any wrongly queued tick time to reach the sampler before the counts are checked.
        QTest::qWait(50);
        QCOMPARE(fake->calls(), 1);
        QCOMPARE(applied.count(), 1);
        QVERIFY(tickAndApply(*monitor));
        QCOMPARE(fake->calls(), 2);
    }

    // The load is user plus sys clamped to 0..100: 64 + 40 = 104 becomes 100, and -5 + 2 = -3
    // becomes 0.
    void historyKeepsTheLastSixtyLoadsClamped() {
        auto fake = std::make_shared<FakeSampler>();
        auto monitor = makeMonitor(fake);
        fake->push(withLoad(64, 40));
        QVERIFY(tickAndApply(*monitor));
        QCOMPARE(monitor->history().back(), 100.0);
        fake->push(withLoad(-5, 2));
        QVERIFY(tickAndApply(*monitor));
        QCOMPARE(monitor->history().back(), 0.0);

        // Sample n has load n (n × 0.5 twice); after 63 samples in all, the window keeps the last
        // 60, the loads 2 through 61.
        for (int sample = 1; sample <= 61; ++sample) {
            fake->push(withLoad(sample * 0.5, sample * 0.5));
            QVERIFY(tickAndApply(*monitor));
        }
        const auto& history = monitor->history();
        QCOMPARE(history.size(), std::size_t(60));
        QCOMPARE(history.front(), 2.0);
        QCOMPARE(history.back(), 61.0);
        QCOMPARE(monitor->cpuHistory().size(), 60);
    }

    // subtitle is empty until a sample arrives; the texts then come from the last reading, and the
    // battery fields are left at their defaults.
    void textsOfTheLastSample() {
        auto fake = std::make_shared<FakeSampler>();
        auto monitor = makeMonitor(fake);
        QCOMPARE(monitor->subtitle(), QString());
        PulseReading reading = withLoad(70, 40);
        reading.snapshot.cpuModel = "AMD EPYC";
        reading.snapshot.cores = 8;
        reading.snapshot.memTotal = 16ull << 30;
        reading.snapshot.memFree = 4ull << 30;
        reading.snapshot.netDownBps = 512;
        reading.snapshot.processes = {{42, 12.345, 1, 1572864, "a) b"}};
        reading.disk = {1000, 750, 250, 75, 0};
        fake->push(reading);
        QVERIFY(tickAndApply(*monitor));
        QCOMPARE(monitor->subtitle(), QStringLiteral("AMD EPYC · 8 Cores"));
        // The headline load is clamped to 100.0%, while user and sys show their raw 70.0 and 40.0.
        QCOMPARE(monitor->cpuLoad(), QStringLiteral("100.0%"));
        QCOMPARE(monitor->cpuUser(), QStringLiteral("User 70.0%"));
        QCOMPARE(monitor->cpuSys(), QStringLiteral("Sys 40.0%"));
        // 16 GiB total with 4 GiB free leaves 12 GiB used, which is 75% of 16.0 GB.
        QCOMPARE(monitor->memCaption(), QStringLiteral("of 16.0 GB (75%)"));
        QCOMPARE(monitor->diskPercent(), QStringLiteral("75%"));
        QCOMPARE(monitor->diskTint(), QColor(255, 149, 0));
        QCOMPARE(monitor->batteryHeadline(), QStringLiteral("AC Power"));
        QCOMPARE(monitor->netDown(), QStringLiteral("512 B/s"));
        QCOMPARE(monitor->processCount(), QStringLiteral("1 active"));
        const QVariantMap row = monitor->processes().value(0).toMap();
        QCOMPARE(row.value("pid").toLongLong(), 42);
        QCOMPARE(row.value("name").toString(), QStringLiteral("a) b"));
        QCOMPARE(row.value("cpu").toString(), QStringLiteral("12.3%"));
        // 12.345 rounds to "12.3%"; 1572864 bytes is 1.5 MiB, shown as "1.5 MB"; the name
        // containing ") " is kept whole.
        QCOMPARE(row.value("memory").toString(), QStringLiteral("1.5 MB"));
    }

    // The monitor is destroyed while its sample is held; once the sample is released and the pool
    // has finished, delivering the posted events must neither crash nor start another sample.
    void aMonitorDestroyedMidSampleDropsItsResult() {
        auto fake = std::make_shared<FakeSampler>();
        auto monitor = makeMonitor(fake);
        fake->hold(true);
        monitor->tick();
        QTRY_COMPARE(fake->calls(), 1);
        monitor.reset();
        fake->hold(false);
        // Waits for the released sample to finish on the pool, so that its result is already
        // posted when the events are processed.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(fake->calls(), 1);
    }

    // Uses the default constructor, so the sampler reads the real machine; the 10-second wait
    // allows for a slow first sample.
    void samplesThisMachine() {
        PulseMonitor monitor;
        QSignalSpy applied(&monitor, &PulseMonitor::sampleChanged);
        monitor.setActive(true);
        QVERIFY(applied.wait(10000));
        QVERIFY(monitor.hasSample());
        QVERIFY(monitor.subtitle().endsWith(QStringLiteral(" Cores")));
        QVERIFY(!monitor.processes().isEmpty());
        QVERIFY(monitor.disk().total > 0);
        monitor.setActive(false);
        QTRY_VERIFY(!monitor.isSampling());
    }
};

MERVANE_APP_TEST(PulseMonitorTest);
#include "PulseMonitorTest.moc"
