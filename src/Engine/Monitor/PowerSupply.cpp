// SPDX-License-Identifier: MIT
#include "Engine/Monitor/PowerSupply.hpp"

#include "Engine/Monitor/ProcFiles.hpp"
#include "Engine/System/DfOutput.hpp"

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <memory>
#include <optional>
#include <vector>

namespace PowerSupply {

namespace {

struct Battery {
    std::int64_t capacity = 0;
    std::string status;
};

// A missing or unreadable file gives an empty value, since ProcFiles::read leaves `text` empty on
// failure. An empty value equals none of the strings readBattery tests against, so a supply
// without a "scope" or "present" file still passes those checks.
std::string readValue(const std::string& folder, const char* name) {
    std::string text;
    ProcFiles::read(folder + "/" + name, text);
    return std::string(ProcFiles::trimmed(text));
}

// The checks run in order and stop at the first failure, so later files are not read for a supply
// that is not a battery. Only "Device" scope and a present value of exactly "0" exclude a supply.
std::optional<Battery> readBattery(const std::string& folder) {
    if (readValue(folder, "type") != "Battery") return std::nullopt;
    if (readValue(folder, "scope") == "Device") return std::nullopt;
    if (readValue(folder, "present") == "0") return std::nullopt;
    // A capacity that is missing, empty or not a whole number drops the supply entirely, rather
    // than counting it as 0 in the mean.
    const auto capacity = DfOutput::wholeNumber(readValue(folder, "capacity"));
    if (!capacity) return std::nullopt;
    return Battery{*capacity, readValue(folder, "status")};
}

} // namespace

void apply(const std::string& sysRoot, PulseSnapshot& snapshot) {
    const std::string root = sysRoot + "/class/power_supply";
    // Pairing the handle with closedir closes the folder on every return path, including the early
    // return below.
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(::opendir(root.c_str()), ::closedir);
    if (!folder) return;
    std::vector<std::string> names;
    // Skips ".", ".." and any other name that starts with a dot.
    while (const dirent* entry = ::readdir(folder.get()))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    // Sorting visits the supply folders in name order, whatever order readdir returns them in.
    std::sort(names.begin(), names.end());

    std::vector<Battery> batteries;
    for (const std::string& name : names)
        if (auto battery = readBattery(root + "/" + name)) batteries.push_back(std::move(*battery));
    // With no qualifying battery, nothing is written, so batteryPresent and the other fields keep
    // their previous values.
    if (batteries.empty()) return;

    double sum = 0;
    for (const Battery& battery : batteries)
        sum += static_cast<double>(battery.capacity);
    const auto has = [&](const char* status) {
        return std::any_of(batteries.begin(), batteries.end(),
                           [&](const Battery& b) { return b.status == status; });
    };
    snapshot.batteryPresent = true;
    // Example: capacities 80 and 45 sum to 125, a mean of 62.5; llround rounds halves away from
    // zero, giving 63.
    snapshot.batteryPercent = std::llround(sum / static_cast<double>(batteries.size()));
    // "Full" and "Not charging" sit on the adapter without charging.
    snapshot.batteryCharging = has("Charging");
    // Example: one battery "Charging" and one "Discharging" gives batteryCharging true and the
    // source "Battery".
    snapshot.batterySource = has("Discharging") ? "Battery" : "Power Adapter";
}

} // namespace PowerSupply
