// SPDX-License-Identifier: MIT
#include "Engine/Apps/DpkgDatabase.hpp"

#include <charconv>
#include <dirent.h>
#include <fstream>
#include <string_view>
#include <vector>

namespace DpkgDatabase {

namespace {

constexpr std::string_view kListSuffix = ".list";

std::vector<std::string> listFiles(const std::string& infoDir) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(infoDir.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > kListSuffix.size() && name.ends_with(kListSuffix))
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

std::string_view fieldValue(std::string_view line, std::string_view field) {
    if (line.size() <= field.size() || !line.starts_with(field) || line[field.size()] != ':')
        return {};
    std::string_view value = line.substr(field.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
        value.remove_suffix(1);
    return value;
}

struct Paragraph {
    std::string package;
    std::string architecture;
    std::string status;
    std::string size;
};

// Calls `visit` with each paragraph of the status file.
template <typename Visit> void readStatus(const std::string& dpkgDir, Visit visit) {
    std::ifstream in(dpkgDir + "/status");
    Paragraph current;
    std::string line;
    auto flush = [&] {
        if (!current.package.empty()) visit(current);
        current = {};
    };
    while (std::getline(in, line)) {
        if (line.empty() || line == "\r") {
            flush();
            continue;
        }
        if (const auto v = fieldValue(line, "Package"); !v.empty())
            current.package = v;
        else if (const auto a = fieldValue(line, "Architecture"); !a.empty())
            current.architecture = a;
        else if (const auto s = fieldValue(line, "Status"); !s.empty())
            current.status = s;
        else if (const auto k = fieldValue(line, "Installed-Size"); !k.empty())
            current.size = k;
    }
    flush();
}

std::optional<std::int64_t> bytesOf(const Paragraph& p) {
    if (!p.status.ends_with(" installed")) return std::nullopt;
    std::int64_t kib = 0;
    const char* end = p.size.data() + p.size.size();
    const auto [ptr, ec] = std::from_chars(p.size.data(), end, kib);
    if (ec != std::errc() || ptr != end || kib < 0 || kib > INT64_MAX / 1024) return std::nullopt;
    return kib * 1024;
}

} // namespace

std::map<std::string, std::string> owners(const std::string& dpkgDir,
                                          const std::set<std::string>& paths) {
    std::map<std::string, std::string> found;
    if (paths.empty()) return found;
    const std::string infoDir = dpkgDir + "/info";
    std::string line;
    for (const std::string& name : listFiles(infoDir)) {
        std::ifstream in(infoDir + "/" + name);
        const std::string package = name.substr(0, name.size() - kListSuffix.size());
        while (std::getline(in, line))
            if (paths.count(line)) found.emplace(line, package);
        if (found.size() == paths.size()) break;
    }
    return found;
}

std::map<std::string, std::int64_t> installedBytes(const std::string& dpkgDir,
                                                   const std::set<std::string>& packages) {
    std::map<std::string, std::int64_t> sizes;
    if (packages.empty()) return sizes;
    readStatus(dpkgDir, [&](const Paragraph& p) {
        const auto bytes = bytesOf(p);
        if (!bytes) return;
        // A list file is named "pkg" or, for a multi-arch package, "pkg:arch".
        for (const std::string& key : {p.package, p.package + ":" + p.architecture})
            if (packages.count(key)) sizes.emplace(key, *bytes);
    });
    return sizes;
}

std::optional<std::int64_t> installedBytes(const std::string& dpkgDir, const std::string& package) {
    const auto sizes = installedBytes(dpkgDir, std::set<std::string>{package});
    const auto it = sizes.find(package);
    return it == sizes.end() ? std::nullopt : std::optional(it->second);
}

} // namespace DpkgDatabase
