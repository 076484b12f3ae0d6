// SPDX-License-Identifier: MIT
#include "Engine/Monitor/PulseSampler.hpp"
#include "Engine/Monitor/PulseEngine.hpp"

#include "support/TempDir.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

// Clock ticks per second, so fake CPU and start times can be written as seconds × kTicks in the
// units that stat uses.
const double kTicks = static_cast<double>(::sysconf(_SC_CLK_TCK));
// The page size, since the stat RSS field counts pages and the sampler is expected to report
// bytes.
const std::int64_t kPage = ::sysconf(_SC_PAGESIZE);

// A /proc and /sys of our making, and the clock the sampler reads.
class FakeMachine {
public:
    // Each test starts from a readable machine: CPU counters at zero, 16 GiB total and 8 GiB
    // available (setMemory takes KiB), 1000 s of uptime, a model name and a net/dev with no
    // interfaces.
    FakeMachine() {
        Fixture::makeDirs(proc());
        Fixture::makeDirs(sys() + "/class/net");
        Fixture::makeDirs(sys() + "/class/power_supply");
        setCpu(0, 0, 0, 0);
        setMemory(16 * 1024 * 1024, 8 * 1024 * 1024);
        setUptime(1000);
        Fixture::writeText(proc() + "/cpuinfo", "processor\t: 0\nmodel name\t: AMD EPYC\n");
        setNetDev({});
    }

    std::string proc() const { return dir_ / "proc"; }
    std::string sys() const { return dir_ / "sys"; }

    // The clock lambda captures this and reads now, so tests move time by changing now. The
    // machine must therefore outlive the sampler. An empty onlineCpus is passed through unchanged.
    PulseSampler sampler(std::function<long()> onlineCpus = {}) {
        return PulseSampler({proc(), sys(), [this] { return now; }, std::move(onlineCpus)});
    }

    // user nice system idle iowait irq softirq steal
    void setCpuFields(const std::string& fields) {
        // Writes the aggregate "cpu" line, with two more zero columns after the eight given, and
        // one per-core "cpu0" line.
        Fixture::writeText(proc() + "/stat", "cpu  " + fields + " 0 0\ncpu0 " + fields + "\n");
    }
    void setCpu(int user, int nice, int system, int idle) {
        setCpuFields(std::to_string(user) + " " + std::to_string(nice) + " " +
                     std::to_string(system) + " " + std::to_string(idle) + " 0 0 0 0");
    }
    void setMemory(std::uint64_t totalKiB, std::uint64_t availableKiB) {
        // MemFree is only 1 kB. The first test expects memFree to be 8 GiB, which matches
        // MemAvailable, not MemFree.
        Fixture::writeText(proc() + "/meminfo", "MemTotal:       " + std::to_string(totalKiB) +
                                                    " kB\nMemFree:    1 kB\nMemAvailable:   " +
                                                    std::to_string(availableKiB) + " kB\n");
    }
    void setUptime(double seconds) {
        Fixture::writeText(proc() + "/uptime", std::to_string(seconds) + " 1.00\n");
    }

    struct Row {
        std::string name;
        std::uint64_t in;
        std::uint64_t out;
    };
    // Two header lines, then one row per interface with eight receive counters and eight transmit
    // counters. Receive bytes come first and transmit bytes ninth.
    void setNetDev(const std::vector<Row>& rows) {
        std::string text = "Inter-|   Receive                |  Transmit\n"
                           " face |bytes    packets errs drop fifo frame compressed "
                           "multicast|bytes    packets\n";
        for (const Row& row : rows)
            text += "  " + row.name + ": " + std::to_string(row.in) + " 1 0 0 0 0 0 0 " +
                    std::to_string(row.out) + " 1 0 0 0 0 0 0\n";
        Fixture::writeText(proc() + "/net/dev", text);
    }
    // The flags are written in hex. The tests count 0x1003 with a device folder, but not 0x1002,
    // which lacks the up bit, and not interfaces without a device folder.
    void addInterface(const std::string& name, const std::string& flags, bool device) {
        const std::string folder = sys() + "/class/net/" + name;
        Fixture::writeText(folder + "/flags", flags + "\n");
        if (device) Fixture::makeDirs(folder + "/device");
    }

    // Field 2 is the parenthesised comm, which may itself contain ") ". cpuTicks goes in field 14
    // (user time) with system time 0, startTicks in field 22, and rssPages in field 24.
    void setProcess(std::int64_t pid, const std::string& comm, std::uint64_t cpuTicks,
                    std::uint64_t startTicks = 0, std::int64_t rssPages = 10) {
        Fixture::writeText(proc() + "/" + std::to_string(pid) + "/stat",
                           std::to_string(pid) + " (" + comm + ") S 1 1 1 0 -1 0 0 0 0 0 " +
                               std::to_string(cpuTicks) + " 0 0 0 20 0 1 0 " +
                               std::to_string(startTicks) + " 1000 " + std::to_string(rssPages) +
                               " 18446744073709551615 1 1 0 0 0\n");
    }
    void removeProcess(std::int64_t pid) {
        Fixture::removeTree(proc() + "/" + std::to_string(pid));
    }

    void addSupply(const std::string& name, const std::map<std::string, std::string>& values) {
        for (const auto& [key, value] : values)
            Fixture::writeText(sys() + "/class/power_supply/" + name + "/" + key, value + "\n");
    }

    // The seconds returned by the fake clock. Tests add to it between samples to set the interval
    // length.
    double now = 500;

private:
    TempDir dir_;
};

struct Cpu {
    double user, sys, idle;
};
void expectCpu(const PulseSnapshot& s, Cpu cpu) {
    EXPECT_NEAR(s.cpuUser, cpu.user, 1e-9);
    EXPECT_NEAR(s.cpuSys, cpu.sys, 1e-9);
    EXPECT_NEAR(s.cpuIdle, cpu.idle, 1e-9);
}

// The first sample has no earlier reading, so CPU is neutral (0/0/100) and both rates are 0 even
// though the counters are nonzero. Between the samples user + nice rose 40, system 20 and idle 40,
// out of a total of 100, which gives 40/20/40. eth0 moved 2000 B down and 1000 B up over 2 s, so
// 1000 and 500 B/s.
TEST(PulseSampler, FirstSampleIsNeutralAndTheReferenceOfTheNext) {
    FakeMachine machine;
    machine.addInterface("eth0", "0x1003", true);
    machine.setNetDev({{"eth0", 1000, 500}});
    machine.setCpu(100, 0, 100, 800);
    auto sampler = machine.sampler();
    const PulseSnapshot first = sampler.sample();
    expectCpu(first, {0, 0, 100});
    EXPECT_EQ(first.netDownBps, 0);
    EXPECT_EQ(first.netUpBps, 0);
    EXPECT_EQ(first.cpuModel, "AMD EPYC");
    EXPECT_EQ(first.memTotal, 16ull << 30);
    EXPECT_EQ(first.memFree, 8ull << 30);

    machine.setCpu(130, 10, 120, 840); // +30 +10 user, +20 system, +40 idle
    machine.setNetDev({{"eth0", 3000, 1500}});
    machine.now += 2;
    const PulseSnapshot second = sampler.sample();
    expectCpu(second, {40, 20, 40});
    EXPECT_DOUBLE_EQ(second.netDownBps, 1000);
    EXPECT_DOUBLE_EQ(second.netUpBps, 500);
}

// In "groups" the deltas total 100: user + nice = 20; system + irq + softirq + steal = 40; idle +
// iowait = 40. A counter that falls counts as 0, so iowait's -10 leaves only user's 50, giving
// 100/0/0. Values past 32 bits are plain differences: 10 user and 10 idle give 50/50. Zero elapsed
// time gives the neutral reading.
TEST(PulseSampler, CpuGroupsAndNeutralReadings) {
    struct Case {
        const char* name;
        std::string before, after; // user nice system idle iowait irq softirq steal
        Cpu expected;
    };
    const Case cases[] = {
        {"groups", "0 0 0 0 0 0 0 0", "10 10 10 20 20 10 10 10", {20, 40, 40}},
        {"no time passed", "5 5 5 5 5 5 5 5", "5 5 5 5 5 5 5 5", {0, 0, 100}},
        {"iowait went back", "0 0 0 100 50 0 0 0", "50 0 0 100 40 0 0 0", {100, 0, 0}},
        {"64-bit counters", "4294967290 0 0 0 0 0 0 0", "4294967300 0 0 10 0 0 0 0", {50, 0, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        auto sampler = machine.sampler();
        machine.setCpuFields(c.before);
        sampler.sample();
        machine.setCpuFields(c.after);
        expectCpu(sampler.sample(), c.expected);
    }
}

// An empty stat, a stat with no cpu line, or a non-numeric field each give the neutral reading and
// do not replace the reference. The later good reading is therefore measured against the first
// zeros: 25 + 25 + 50 = 100 gives 25/25/50.
TEST(PulseSampler, UnreadableStatKeepsTheLastGoodReading) {
    FakeMachine machine;
    auto sampler = machine.sampler();
    machine.setCpu(0, 0, 0, 0);
    sampler.sample();
    for (const char* broken : {"", "intr 1 2 3\n", "cpu  1 2 x 4 5 6 7 8\n"}) {
        Fixture::writeText(machine.proc() + "/stat", broken);
        expectCpu(sampler.sample(), {0, 0, 100});
    }
    machine.setCpu(25, 0, 25, 50);
    expectCpu(sampler.sample(), {25, 25, 50});
}

// Available memory above the total is clipped to the total (1024 KiB = 1 MiB). Without MemTotal,
// both values are 0.
TEST(PulseSampler, MemoryFreeNeverAboveTotal) {
    FakeMachine machine;
    auto sampler = machine.sampler();
    machine.setMemory(1024, 4096);
    PulseSnapshot s = sampler.sample();
    EXPECT_EQ(s.memTotal, 1024u * 1024);
    EXPECT_EQ(s.memFree, s.memTotal);
    Fixture::writeText(machine.proc() + "/meminfo", "MemFree: 10 kB\n");
    s = sampler.sample();
    EXPECT_EQ(s.memTotal, 0u);
    EXPECT_EQ(s.memFree, 0u);
}

// lo and br0 have no device folder, eth1 is down, and ghost has no /sys entry, so none of these
// count.
TEST(PulseSampler, CountsOnlyInterfacesThatAreUpAndBackedByADevice) {
    FakeMachine machine;
    machine.addInterface("lo", "0x9", false);
    machine.addInterface("eth0", "0x1003", true);
    machine.addInterface("eth1", "0x1002", true); // down
    machine.addInterface("br0", "0x1003", false); // virtual
    machine.addInterface("wlan0", "0x1003", true);
    auto sampler = machine.sampler();
    // Every counter is linear in n, so going from traffic(1) to traffic(3) over 1 s gives eth0 20
    // + wlan0 2 = 22 down and 40 + 4 = 44 up.
    const auto traffic = [&](std::uint64_t n) {
        machine.setNetDev({{"lo", 100 * n, 100 * n},
                           {"eth0", 10 * n, 20 * n},
                           {"eth1", 1000 * n, 1000 * n},
                           {"br0", 1000 * n, 1000 * n},
                           {"wlan0", n, 2 * n},
                           {"ghost", 1000 * n, 1000 * n}}); // no /sys entry
    };
    traffic(1);
    sampler.sample();
    traffic(3);
    machine.now += 1;
    const PulseSnapshot s = sampler.sample();
    EXPECT_DOUBLE_EQ(s.netDownBps, 22); // eth0 20 + wlan0 2
    EXPECT_DOUBLE_EQ(s.netUpBps, 44);
}

// Each step advances the clock, rewrites eth0's counters, samples once and checks the rates. Too
// soon: after only 0.1 s no rate is given, but that reading becomes the reference, so the next
// second gives 2500 - 1500 = 1000. A counter that went back gives 0 for that direction only. A
// failed read keeps the old reference, so 3000 - 1000 over 1 + 1 s gives 1000.
TEST(PulseSampler, RatesAcrossReferences) {
    struct Step {
        double seconds;        // since the last sample
        std::uint64_t in, out; // eth0's counters; in 0 with out 0 = /proc/net/dev unreadable
        double down, up;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"too soon: no rate, a new reference",
         {{0, 1000, 1000, 0, 0}, {0.1, 1500, 1200, 0, 0}, {1, 2500, 1700, 1000, 500}}},
        {"a counter that went back gives 0, then measures from there",
         {{0, 5000, 5000, 0, 0}, {1, 100, 6000, 0, 1000}, {1, 600, 6000, 500, 0}}},
        {"a failed read is no reference",
         {{0, 1000, 1000, 0, 0}, {1, 0, 0, 0, 0}, {1, 3000, 2000, 1000, 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        machine.addInterface("eth0", "0x1003", true);
        auto sampler = machine.sampler();
        for (const Step& step : c.steps) {
            machine.now += step.seconds;
            // The pair 0/0 stands for an unreadable net/dev, so the file is removed instead of
            // written.
            if (step.in == 0 && step.out == 0)
                Fixture::removeTree(machine.proc() + "/net/dev");
            else
                machine.setNetDev({{"eth0", step.in, step.out}});
            const PulseSnapshot s = sampler.sample();
            EXPECT_NEAR(s.netDownBps, step.down, 1e-6);
            EXPECT_NEAR(s.netUpBps, step.up, 1e-6);
        }
    }
}

// On first sight a process's CPU is averaged over its life: uptime 100 minus a start at 20 s gives
// 80 s, and 40 s of CPU over 80 s is 50%. RSS is 25 pages in bytes, and memPercent is taken
// against MemTotal's 1000 KiB. The comm "a) b" shows that the name is read through its inner
// parenthesis.
TEST(PulseSampler, ProcessSharesOverTheIntervalAndOverTheLifeAtFirstSight) {
    FakeMachine machine;
    machine.setUptime(100);
    machine.setMemory(1000, 500);
    // Started 20 s after boot with 40 s of CPU: 50 % of a core over its 80 s of life.
    machine.setProcess(7, "a) b", static_cast<std::uint64_t>(40 * kTicks),
                       static_cast<std::uint64_t>(20 * kTicks), 25);
    auto sampler = machine.sampler();
    PulseSnapshot s = sampler.sample();
    ASSERT_EQ(s.processes.size(), 1u);
    EXPECT_EQ(s.processes[0].pid, 7);
    EXPECT_EQ(s.processes[0].name, "a) b");
    EXPECT_NEAR(s.processes[0].cpu, 50, 1e-9);
    EXPECT_EQ(s.processes[0].rss, 25 * kPage);
    EXPECT_NEAR(s.processes[0].memPercent, 25.0 * kPage / (1000.0 * 1024) * 100, 1e-9);

    // 3 s of CPU over 2 s: 150 %, not clamped. The same pid restarted is seen anew.
    machine.setProcess(7, "a) b", static_cast<std::uint64_t>(43 * kTicks),
                       static_cast<std::uint64_t>(20 * kTicks), 25);
    machine.now += 2;
    s = sampler.sample();
    EXPECT_NEAR(s.processes.at(0).cpu, 150, 1e-9);
    machine.setUptime(110);
    // The new start time (100 s) and name mark the pid as a different process, so it is measured
    // over its life again: uptime 110 - 100 = 10 s, and 1 s of CPU gives 10%.
    machine.setProcess(7, "new", static_cast<std::uint64_t>(1 * kTicks),
                       static_cast<std::uint64_t>(100 * kTicks));
    machine.now += 2;
    s = sampler.sample();
    EXPECT_EQ(s.processes.at(0).name, "new");
    EXPECT_NEAR(s.processes.at(0).cpu, 10, 1e-9);
}

// The first sample sees 20 processes at zero CPU, and /self and the unparsable 33 are ignored.
// After 1 s pid 15 leads with 300 ticks, then 3, 9 and 12 tie at 100 and stay in pid order. The
// idle rest fill up to eight in pid order, skipping the removed pid 1.
TEST(PulseSampler, TopEightBusiestWithTiesInPidOrderAndVanishedPidsDropped) {
    FakeMachine machine;
    for (int pid = 20; pid >= 1; --pid)
        machine.setProcess(pid, "p" + std::to_string(pid), 0);
    Fixture::makeDirs(machine.proc() + "/self"); // not a pid
    Fixture::writeText(machine.proc() + "/33/stat", "garbage");
    auto sampler = machine.sampler();
    sampler.sample();
    for (int pid : {3, 9, 12})
        machine.setProcess(pid, "busy" + std::to_string(pid), 100);
    machine.setProcess(15, "busiest", 300);
    machine.removeProcess(1);
    machine.now += 1;
    const PulseSnapshot s = sampler.sample();
    std::vector<std::int64_t> pids;
    for (const PulseProcess& p : s.processes)
        pids.push_back(p.pid);
    EXPECT_EQ(pids, (std::vector<std::int64_t>{15, 3, 9, 12, 2, 4, 5, 6}));
}

// Supplies count only when their type is Battery and their scope is System or absent, so the
// mouse's Device scope is left out. A slot with present 0 is skipped. The source reads "Battery"
// only while a counted battery is discharging, and "Power Adapter" otherwise, including when full
// or when there is no battery.
TEST(PulseSampler, BatteriesOfTheSystemOnly) {
    using Values = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::map<std::string, Values> supplies;
        bool present;
        std::int64_t percent;
        bool charging;
        const char* source;
    };
    const Values mains{{"type", "Mains"}, {"online", "1"}};
    const Case cases[] = {
        {"none", {{"AC", mains}}, false, 0, false, "Power Adapter"},
        {"a mouse",
         {{"hidpp_battery_0",
           {{"type", "Battery"},
            {"scope", "Device"},
            {"capacity", "40"},
            {"status", "Discharging"}}}},
         false,
         0,
         false,
         "Power Adapter"},
        {"discharging",
         {{"AC", mains},
          {"BAT0", {{"type", "Battery"}, {"capacity", "85"}, {"status", "Discharging"}}}},
         true,
         85,
         false,
         "Battery"},
        {"charging",
         {{"BAT0",
           {{"type", "Battery"}, {"scope", "System"}, {"capacity", "60"}, {"status", "Charging"}}}},
         true,
         60,
         true,
         "Power Adapter"},
        {"full",
         {{"BAT0", {{"type", "Battery"}, {"capacity", "100"}, {"status", "Full"}}}},
         true,
         100,
         false,
         "Power Adapter"},
        {"an empty slot beside a battery",
         {{"BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "0"}}},
          {"BAT1", {{"type", "Battery"}, {"capacity", "70"}, {"status", "Discharging"}}}},
         true,
         70,
         false,
         "Battery"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMachine machine;
        for (const auto& [name, values] : c.supplies)
            machine.addSupply(name, values);
        const PulseSnapshot s = machine.sampler().sample();
        EXPECT_EQ(s.batteryPresent, c.present);
        EXPECT_EQ(s.batteryPercent, c.percent);
        EXPECT_EQ(s.batteryCharging, c.charging);
        EXPECT_EQ(s.batterySource, c.source);
    }
}

// onlineCpus returns 0, so the core count falls back to cpuinfo's single "processor" line. The
// callback is asked once. The model stays empty after cpuinfo is rewritten, so both values are
// kept from the first sample.
TEST(PulseSampler, CoresAndModelAreReadOnce) {
    FakeMachine machine;
    int asked = 0;
    auto sampler = machine.sampler([&] {
        ++asked;
        return 0L;
    });
    Fixture::writeText(machine.proc() + "/cpuinfo", "processor : 0\nBogoMIPS : 50\n"); // ARM
    EXPECT_EQ(sampler.sample().cores, 1);
    Fixture::writeText(machine.proc() + "/cpuinfo", "model name : Other\n");
    const PulseSnapshot s = sampler.sample();
    EXPECT_EQ(s.cores, 1);
    EXPECT_EQ(s.cpuModel, "");
    EXPECT_EQ(asked, 1);
}

// With no files at all, every field is neutral and the core count comes from the onlineCpus
// callback. The loop checks that a second sample stays neutral too.
TEST(PulseSampler, NothingReadableGivesNeutralValues) {
    TempDir empty;
    PulseSampler sampler({empty / "proc", empty / "sys", {}, [] { return 4L; }});
    for (int i = 0; i < 2; ++i) {
        const PulseSnapshot s = sampler.sample();
        expectCpu(s, {0, 0, 100});
        EXPECT_EQ(s.memTotal, 0u);
        EXPECT_EQ(s.cores, 4);
        EXPECT_EQ(s.cpuModel, "");
        EXPECT_TRUE(s.processes.empty());
        EXPECT_FALSE(s.batteryPresent);
        EXPECT_EQ(s.netDownBps, 0);
    }
}

// The first call only sets the reference. The second must split CPU to a sum of 100, list at most
// eight processes in falling CPU order, and keep free memory at or below the total.
TEST(PulseEngine, SamplesThisMachine) {
    PulseEngine::sample();
    const PulseSnapshot s = PulseEngine::sample();
    EXPECT_NEAR(s.cpuUser + s.cpuSys + s.cpuIdle, 100, 1e-6);
    EXPECT_GE(s.cores, 1);
    EXPECT_GT(s.memTotal, 0u);
    EXPECT_LE(s.memFree, s.memTotal);
    ASSERT_FALSE(s.processes.empty());
    EXPECT_LE(s.processes.size(), 8u);
    for (std::size_t i = 1; i < s.processes.size(); ++i)
        EXPECT_GE(s.processes[i - 1].cpu, s.processes[i].cpu);
    EXPECT_GE(s.netDownBps, 0);
}

} // namespace
