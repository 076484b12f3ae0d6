// SPDX-License-Identifier: MIT
#include "App/Shell/SingleInstance.hpp"

#include "AppTest.hpp"
#include "support/ScopedEnv.hpp"
#include "support/TempDir.hpp"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void aSecondClaimAsksTheFirstToReopen() {
        TempDir dir;
        const QString path = QString::fromStdString(dir / "app.socket");
        SingleInstance first(path);
        QSignalSpy reopened(&first, &SingleInstance::reopenRequested);
        QVERIFY(first.claim());
        QVERIFY(first.isListening());

        SingleInstance second(path);
        QVERIFY(!second.claim());
        QVERIFY(!second.isListening());
        QVERIFY(reopened.wait(5000));
        QCOMPARE(reopened.count(), 1);
    }

    void aReleasedInstanceLetsTheNextOneIn() {
        TempDir dir;
        const QString path = QString::fromStdString(dir / "app.socket");
        SingleInstance first(path);
        QVERIFY(first.claim());
        first.release();
        SingleInstance next(path);
        QVERIFY(next.claim());
        QVERIFY(next.isListening());
        // The old one cannot take it back while the new one runs.
        QVERIFY(!first.claim(200));
    }

    void aLeftoverSocketIsNoInstance() {
        TempDir dir;
        const QString path = QString::fromStdString(dir / "app.socket");
        Fixture::writeText(dir / "app.socket", "");
        SingleInstance instance(path);
        QVERIFY(instance.claim(200));
        QVERIFY(instance.isListening());
    }

    void aSecondLaunchOfTheApplicationReopensThisOne() {
        TempDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                           QString::fromStdString(runtime.path()));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path());
        SingleInstance running;
        QSignalSpy reopened(&running, &SingleInstance::reopenRequested);
        QVERIFY(running.claim());

        QProcess launch;
        launch.setProcessEnvironment(environment);
        launch.start(QStringLiteral(MERVANE_APP_EXECUTABLE), {});
        QVERIFY(launch.waitForFinished(60000));
        QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.exitCode(), 0);
        QVERIFY(reopened.wait(5000));
    }
};

MERVANE_APP_TEST(SingleInstanceTest);
#include "SingleInstanceTest.moc"
