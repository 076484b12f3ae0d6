// SPDX-License-Identifier: MIT
#include "App/Monitor/PulseMonitor.hpp"

#include "App/Session/QtConvert.hpp"
#include "Engine/Monitor/PulseCards.hpp"
#include "Engine/Monitor/PulseEngine.hpp"
#include "Platform/DiskSpace.hpp"

#include <QThreadPool>
#include <QVariantMap>

namespace {

PulseReading readMachine() {
    PulseReading reading;
    reading.snapshot = PulseEngine::sample();
    reading.disk = DiskSpace::usage(); // outside the sampler's lock
    return reading;
}

} // namespace

// By default the monitor samples the real machine every 1000 ms.
PulseMonitor::PulseMonitor(QObject* parent)
    : PulseMonitor(readMachine, 1000, parent) {}

PulseMonitor::PulseMonitor(Sampler sampler, int intervalMs, QObject* parent)
    : QObject(parent)
    , sampler_(std::move(sampler))
    , post_(std::make_shared<MainThreadPost>(this)) {
    timer_.setInterval(intervalMs);
    // The timer stays stopped until setActive(true).
    connect(&timer_, &QTimer::timeout, this, &PulseMonitor::tick);
}

PulseMonitor::~PulseMonitor() {
    post_->close();
}

void PulseMonitor::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    if (active_) {
        // An immediate sample fills the cards at once instead of after a full interval.
        tick();
        timer_.start();
    } else {
        timer_.stop();
    }
    emit activeChanged();
}

void PulseMonitor::tick() {
    // sampling_ stays set until apply runs, so at most one sample is in flight. A timeout that
    // fires during a slow sample is skipped, not queued.
    if (sampling_) return;
    sampling_ = true;
    // The worker copies the sampler and the post handle rather than reading members. `this` is
    // used only inside the call handed to post, which runs apply.
    QThreadPool::globalInstance()->start([this, post = post_, sampler = sampler_] {
        PulseReading reading = sampler();
        post->post([this, reading = std::move(reading)]() mutable { apply(std::move(reading)); });
    });
}

void PulseMonitor::apply(PulseReading reading) {
    snap_ = std::move(reading.snapshot);
    disk_ = reading.disk;
    // Dropping the oldest value and appending the newest keeps the history at the same length,
    // oldest first.
    cpuHistory_.erase(cpuHistory_.begin());
    cpuHistory_.push_back(PulseCards::load(*snap_));
    // The flag is cleared only after the new values are stored, so the next tick reads a complete
    // sample.
    sampling_ = false;
    emit sampleChanged();
}

const PulseSnapshot& PulseMonitor::current() const {
    // Before the first sample, a default-constructed snapshot lets every getter read something.
    static const PulseSnapshot none;
    return snap_ ? *snap_ : none;
}

QString PulseMonitor::subtitle() const {
    // Unlike the other getters, the subtitle stays empty until a real sample exists.
    return snap_ ? toQString(PulseCards::subtitle(*snap_)) : QString();
}
QString PulseMonitor::cpuLoad() const {
    return toQString(PulseCards::cpu(current()).load);
}
QString PulseMonitor::cpuUser() const {
    return toQString(PulseCards::cpu(current()).user);
}
QString PulseMonitor::cpuSys() const {
    return toQString(PulseCards::cpu(current()).sys);
}
QList<qreal> PulseMonitor::cpuHistory() const {
    return QList<qreal>(cpuHistory_.begin(), cpuHistory_.end());
}
QString PulseMonitor::memUsed() const {
    return toQString(PulseCards::memory(current()).headline);
}
QString PulseMonitor::memCaption() const {
    return toQString(PulseCards::memory(current()).caption);
}
qreal PulseMonitor::memFraction() const {
    return PulseCards::memory(current()).fraction;
}
// The disk figures come from DiskSpace, not the snapshot, and are read from disk_.
QString PulseMonitor::diskPercent() const {
    return toQString(PulseCards::disk(disk_).headline);
}
QString PulseMonitor::diskCaption() const {
    return toQString(PulseCards::disk(disk_).caption);
}
qreal PulseMonitor::diskFraction() const {
    return PulseCards::disk(disk_).fraction;
}
QColor PulseMonitor::diskTint() const {
    return toQColor(PulseCards::diskTint(disk_.usedPercent));
}
QString PulseMonitor::batteryHeadline() const {
    return toQString(PulseCards::battery(current()).headline);
}
QString PulseMonitor::batteryCaption() const {
    return toQString(PulseCards::battery(current()).caption);
}
QString PulseMonitor::netDown() const {
    return toQString(PulseCards::network(current()).down);
}
QString PulseMonitor::netUp() const {
    return toQString(PulseCards::network(current()).up);
}
QString PulseMonitor::processCount() const {
    return toQString(PulseCards::processCount(current()));
}
// Each row becomes a map with the keys pid, name, cpu and memory for QML. The pid is widened to
// qint64 for the QVariant.
QVariantList PulseMonitor::processes() const {
    QVariantList rows;
    for (const PulseCards::ProcessRow& row : PulseCards::processRows(current()))
        rows.append(QVariantMap{{QStringLiteral("pid"), static_cast<qint64>(row.pid)},
                                {QStringLiteral("name"), toQString(row.name)},
                                {QStringLiteral("cpu"), toQString(row.cpu)},
                                {QStringLiteral("memory"), toQString(row.memory)}});
    return rows;
}
