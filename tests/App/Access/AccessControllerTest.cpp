// SPDX-License-Identifier: MIT
#include "App/Access/AccessController.hpp"

#include "AppTest.hpp"
#include "support/MemoryDefaults.hpp"
#include "support/ScriptedServices.hpp"

#include <QtTest>

namespace {

// A controller whose probe answers `granted` and counts its calls, and whose relaunch
// records what it would start and end.
struct Rig {
    // Backs the settings the controller reads and writes, including the "ostrel.fdaGateSkipped"
    // key; it outlives each controller that make() builds.
    MemoryDefaults defaults;
    ScriptedServices services;
    // What the probe answers. It is read at each call, so a test can grant or withdraw access
    // between calls.
    bool granted = false;
    int probes = 0;
    // What the launch reports; false stands for a new instance that did not start.
    bool launchWorks = true;
    int launches = 0;
    int quits = 0;

    std::unique_ptr<AccessController> make() {
        AccessConfig config;
        config.defaults = &defaults;
        config.services = &services;
        // Each probe increments probes, so tests can check when the controller asked and when it
        // answered from what it already knew.
        config.probe = [this] {
            ++probes;
            return granted;
        };
        config.launch = [this] {
            ++launches;
            return launchWorks;
        };
        config.quit = [this] { ++quits; };
        // A short delay keeps QTRY_COMPARE quick while still showing that quit waits after a good
        // launch.
        config.quitDelayMs = 50;
        return std::make_unique<AccessController>(config);
    }
};

} // namespace

class AccessControllerTest : public QObject {
    Q_OBJECT

private slots:
    void gateAtCreation_data() {
        QTest::addColumn<bool>("granted");
        // -1 leaves the key unset in defaults.
        QTest::addColumn<int>("skipped"); // -1 absent, 0 false, 1 true
        QTest::addColumn<bool>("gate");
        QTest::newRow("access, never skipped") << true << -1 << false;
        QTest::newRow("access, skipped") << true << 1 << false;
        QTest::newRow("no access, key absent") << false << -1 << true;
        QTest::newRow("no access, key false") << false << 0 << true;
        // The gate shows only when access is missing and the skip flag is not true; an absent key
        // acts like false.
        QTest::newRow("no access, skipped") << false << 1 << false;
    }
    void gateAtCreation() {
        QFETCH(bool, granted);
        QFETCH(int, skipped);
        QFETCH(bool, gate);
        Rig rig;
        rig.granted = granted;
        if (skipped >= 0) rig.defaults.setValue("ostrel.fdaGateSkipped", skipped == 1);
        const auto access = rig.make();
        QCOMPARE(access->isGranted(), granted);
        QCOMPARE(access->showGate(), gate);
        // Creation probes exactly once.
        QCOMPARE(rig.probes, 1);
    }

    void refreshFollowsTheProbeAndOnlyEverHidesTheGate() {
        Rig rig;
        const auto access = rig.make();
        QVERIFY(access->showGate());
        access->refresh();
        QVERIFY(access->showGate());
        rig.granted = true;
        access->refresh();
        QVERIFY(access->isGranted());
        QVERIFY(!access->showGate());
        // Withdrawn access clears isGranted but does not bring the gate back.
        rig.granted = false;
        access->refresh();
        QVERIFY(!access->isGranted());
        QVERIFY(!access->showGate());
    }

    void onlyTheRootGoesThroughTheRule() {
        Rig rig;
        rig.defaults.setValue("ostrel.fdaGateSkipped", true);
        const auto access = rig.make();
        const int probesBefore = rig.probes;
        // Any path other than exactly "/" is allowed without a probe, including "", "//" and "/ ".
        for (const char* path : {"/Users", "/x", "//", "/ ", "", "/home/ann"})
            QVERIFY2(access->allowsScan(QString::fromUtf8(path)), path);
        QCOMPARE(rig.probes, probesBefore);
        QVERIFY(!access->showGate());

        // Without access: no scan, and the gate opens although it was skipped before.
        QVERIFY(!access->allowsScan("/"));
        QCOMPARE(rig.probes, probesBefore + 1);
        QVERIFY(access->showGate());

        // skipGate hides the gate, but the next denied root scan shows it again.
        access->skipGate();
        QVERIFY(!access->showGate());
        QVERIFY(!access->allowsScan("/"));
        QVERIFY(access->showGate());

        rig.granted = true;
        // With access granted, the probe answers true, the root scan is allowed and the gate
        // closes.
        QVERIFY(access->allowsScan("/"));
        QVERIFY(!access->showGate());
    }

    void notNowIsRemembered() {
        Rig rig;
        // Each make() builds a fresh controller over the same defaults, so the third one shows the
        // skip persisted in "ostrel.fdaGateSkipped".
        QVERIFY(rig.make()->showGate());
        rig.make()->skipGate();
        QVERIFY(rig.defaults.boolean("ostrel.fdaGateSkipped"));
        QVERIFY(!rig.make()->showGate());
    }

    void grantAccessRevealsTheRunningExecutable() {
        Rig rig;
        rig.make()->grantAccess();
        // grantAccess reveals exactly one path, and it is the test executable's own file.
        QCOMPARE(rig.services.revealed.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(rig.services.revealed.front()),
                 QCoreApplication::applicationFilePath());
    }

    void relaunchQuitsOnlyOnceTheNewInstanceStarted() {
        Rig rig;
        auto access = rig.make();
        QVERIFY(access->relaunch());
        // The quit waits quitDelayMs (50 ms) after a good launch.
        QCOMPARE(rig.quits, 0); // not before the delay
        QTRY_COMPARE(rig.quits, 1);
        QVERIFY(!access->relaunchFailed());

        Rig failing;
        failing.launchWorks = false;
        access = failing.make();
        QSignalSpy failed(access.get(), &AccessController::relaunchFailedChanged);
        // A failed launch returns false and sets relaunchFailed with one change signal. Waiting
        // 200 ms, four times the delay, shows that no quit follows.
        QVERIFY(!access->relaunch());
        QCOMPARE(failing.launches, 1);
        QVERIFY(access->relaunchFailed());
        QCOMPARE(failed.count(), 1);
        QTest::qWait(200);
        QCOMPARE(failing.quits, 0);
    }
};

MERVANE_APP_TEST(AccessControllerTest);
#include "AccessControllerTest.moc"
