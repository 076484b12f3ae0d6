// SPDX-License-Identifier: MIT
#include "Engine/Monitor/PulseSampler.hpp"

#include "Engine/Monitor/PowerSupply.hpp"

#include <chrono>
#include <unistd.h>

namespace {

// A reading closer than this to the last one is too short to give a rate.
constexpr double kMinRateSeconds = 0.2;

} // namespace

PulseSampler::PulseSampler(PulseSources sources)
    : sources_(std::move(sources)) {}

PulseSnapshot PulseSampler::sample() {
    std::lock_guard guard(lock_);
    PulseSnapshot snapshot;
    const KernelStats::CpuShare cpu = sampleCPU();
    snapshot.cpuUser = cpu.user;
    snapshot.cpuSys = cpu.sys;
    snapshot.cpuIdle = cpu.idle;
    const KernelStats::Memory memory = KernelStats::readMemory(sources_.procRoot);
    snapshot.memTotal = memory.total;
    snapshot.memFree = memory.free;
    const NetCounters::Rates net = sampleNetwork();
    snapshot.netDownBps = net.down;
    snapshot.netUpBps = net.up;
    snapshot.cpuModel = cpuModel();
    snapshot.cores = cores();
    snapshot.processes = ProcessTable::top(sources_.procRoot, processTicks_, now(), memory.total);
    PowerSupply::apply(sources_.sysRoot, snapshot);
    return snapshot;
}

KernelStats::CpuShare PulseSampler::sampleCPU() {
    const auto ticks = KernelStats::readCpuTicks(sources_.procRoot);
    if (!ticks) return {};
    const KernelStats::CpuShare share =
        previousTicks_ ? KernelStats::share(*previousTicks_, *ticks) : KernelStats::CpuShare{};
    previousTicks_ = ticks;
    return share;
}

NetCounters::Rates PulseSampler::sampleNetwork() {
    auto interfaces = NetCounters::read(sources_.procRoot, sources_.sysRoot);
    const double at = now();
    // A failed read is no reference: the next sample would count all traffic since boot.
    if (!interfaces) return {};
    NetCounters::Rates rates;
    if (previousNet_ && at - previousNet_->at > kMinRateSeconds)
        rates = NetCounters::rates(previousNet_->interfaces, *interfaces, at - previousNet_->at);
    previousNet_ = NetReading{std::move(*interfaces), at};
    return rates;
}

const std::string& PulseSampler::cpuModel() {
    // A cpuinfo without a model name (ARM) is an answer too; only a failed read is asked again.
    if (!cachedModel_) cachedModel_ = KernelStats::readCpuModel(sources_.procRoot);
    static const std::string none;
    return cachedModel_ ? *cachedModel_ : none;
}

std::int64_t PulseSampler::cores() {
    if (cachedCores_ > 0) return cachedCores_;
    const long online =
        sources_.onlineCpus ? sources_.onlineCpus() : ::sysconf(_SC_NPROCESSORS_ONLN);
    cachedCores_ = online > 1 ? online : 1;
    return cachedCores_;
}

double PulseSampler::now() const {
    if (sources_.clock) return sources_.clock();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
