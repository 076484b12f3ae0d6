// SPDX-License-Identifier: MIT
#pragma once

#include "App/Session/MainThreadPost.hpp"
#include "Engine/Monitor/PulseSnapshot.hpp"
#include "Engine/Tree/Models.hpp"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What one tick brings back: a sample and the boot volume's usage.
struct PulseReading {
    PulseSnapshot snapshot;
    DiskUsage disk;
};

// The live monitor's state: samples the machine once when it becomes active and then at
// every firing of its timer while it stays active, and offers the texts, fractions and
// tints the pane shows. Lives on the main thread; a sample runs on the global thread pool,
// one at a time: a tick while one is in flight is dropped. A sample that comes back after
// the monitor is gone is dropped too.
class PulseMonitor : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool hasSample READ hasSample NOTIFY sampleChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY sampleChanged)
    Q_PROPERTY(QString cpuLoad READ cpuLoad NOTIFY sampleChanged)
    Q_PROPERTY(QString cpuUser READ cpuUser NOTIFY sampleChanged)
    Q_PROPERTY(QString cpuSys READ cpuSys NOTIFY sampleChanged)
    Q_PROPERTY(QList<qreal> cpuHistory READ cpuHistory NOTIFY sampleChanged)
    Q_PROPERTY(QString memUsed READ memUsed NOTIFY sampleChanged)
    Q_PROPERTY(QString memCaption READ memCaption NOTIFY sampleChanged)
    Q_PROPERTY(qreal memFraction READ memFraction NOTIFY sampleChanged)
    Q_PROPERTY(QString diskPercent READ diskPercent NOTIFY sampleChanged)
    Q_PROPERTY(QString diskCaption READ diskCaption NOTIFY sampleChanged)
    Q_PROPERTY(qreal diskFraction READ diskFraction NOTIFY sampleChanged)
    Q_PROPERTY(QColor diskTint READ diskTint NOTIFY sampleChanged)
    Q_PROPERTY(QString batteryHeadline READ batteryHeadline NOTIFY sampleChanged)
    Q_PROPERTY(QString batteryCaption READ batteryCaption NOTIFY sampleChanged)
    Q_PROPERTY(QString netDown READ netDown NOTIFY sampleChanged)
    Q_PROPERTY(QString netUp READ netUp NOTIFY sampleChanged)
    Q_PROPERTY(QString processCount READ processCount NOTIFY sampleChanged)
    // One map per listed process, busiest first: pid, name, cpu ("12.3%"), memory ("1.5 MB").
    Q_PROPERTY(QVariantList processes READ processes NOTIFY sampleChanged)

public:
    using Sampler = std::function<PulseReading()>;
    static constexpr int kHistoryLength = 60;

    // Samples the machine (PulseEngine::sample, then DiskSpace::usage) every second.
    explicit PulseMonitor(QObject* parent = nullptr);
    // `sampler` runs on a pool thread; it may outlive the monitor.
    PulseMonitor(Sampler sampler, int intervalMs, QObject* parent = nullptr);
    ~PulseMonitor() override;

    // One sampling step: nothing while a sample is in flight, else one sample.
    void tick();

    bool active() const { return active_; }
    void setActive(bool active);
    bool isSampling() const { return sampling_; }
    const std::optional<PulseSnapshot>& snapshot() const { return snap_; }
    const DiskUsage& disk() const { return disk_; }
    const std::vector<double>& history() const { return cpuHistory_; }

    bool hasSample() const { return snap_.has_value(); }
    QString subtitle() const;
    QString cpuLoad() const;
    QString cpuUser() const;
    QString cpuSys() const;
    QList<qreal> cpuHistory() const;
    QString memUsed() const;
    QString memCaption() const;
    qreal memFraction() const;
    QString diskPercent() const;
    QString diskCaption() const;
    qreal diskFraction() const;
    QColor diskTint() const;
    QString batteryHeadline() const;
    QString batteryCaption() const;
    QString netDown() const;
    QString netUp() const;
    QString processCount() const;
    QVariantList processes() const;

signals:
    void activeChanged();
    void sampleChanged();

private:
    void apply(PulseReading reading);
    const PulseSnapshot& current() const;

    Sampler sampler_;
    std::shared_ptr<MainThreadPost> post_;
    QTimer timer_;
    bool active_ = false;
    bool sampling_ = false;
    std::optional<PulseSnapshot> snap_;
    // Only shown once a sample has come, which brings a reading of its own: no reading of
    // the disk on the main thread is needed before that.
    DiskUsage disk_;
    std::vector<double> cpuHistory_ = std::vector<double>(kHistoryLength, 0.0);
};
