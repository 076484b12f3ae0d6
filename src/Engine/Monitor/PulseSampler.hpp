// SPDX-License-Identifier: MIT
#pragma once

#include "Engine/Monitor/KernelStats.hpp"
#include "Engine/Monitor/NetCounters.hpp"
#include "Engine/Monitor/ProcessTable.hpp"
#include "Engine/Monitor/PulseSnapshot.hpp"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

// Where a sampler reads the machine; the defaults are the real ones.
struct PulseSources {
    std::string procRoot = "/proc";
    std::string sysRoot = "/sys";
    std::function<double()> clock;    // seconds of a steady clock; steady_clock when empty
    std::function<long()> onlineCpus; // sysconf(_SC_NPROCESSORS_ONLN) when empty
};

// Takes monitor samples. CPU shares, process shares and rates are differences from the
// previous sample, so the sampler keeps that reading; everything it keeps is behind
// `lock_`, held for the whole of sample(), so samples from any threads never interleave.
// PulseEngine::sample() uses one process-wide sampler of the real /proc and /sys.
class PulseSampler {
public:
    explicit PulseSampler(PulseSources sources = {});

    // Never fails: what cannot be read shows as its neutral value (CPU (0, 0, 100), memory
    // 0, rates 0, no processes, no battery, one core). The first sample reports CPU
    // (0, 0, 100) and rates (0, 0) and becomes the reference of the next.
    PulseSnapshot sample();

private:
    struct NetReading {
        NetCounters::Table interfaces;
        double at = 0;
    };

    // Each of these runs with lock_ held.
    KernelStats::CpuShare sampleCPU();
    NetCounters::Rates sampleNetwork();
    const std::string& cpuModel();
    std::int64_t cores();
    double now() const;

    const PulseSources sources_;
    std::mutex lock_;
    std::optional<KernelStats::CpuTicks> previousTicks_;
    std::optional<NetReading> previousNet_; // never from a failed read
    std::optional<std::string> cachedModel_;
    std::int64_t cachedCores_ = 0;
    ProcessTable::Ticks processTicks_;
};
