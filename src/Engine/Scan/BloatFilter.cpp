// SPDX-License-Identifier: MIT
#include "Engine/Scan/BloatFilter.hpp"

#include "Engine/System/Utf8.hpp"

const std::vector<BloatFilter>& BloatFilter::catalog() {
    // A function-local static, built once on first call; each row fills id, name, patterns and
    // symbol, so `enabled` and `skipScan` stay at their false defaults.
    static const std::vector<BloatFilter> filters{
        {"node_modules", "Node.js", {"node_modules"}, "shippingbox"},
        {"xcode", "Xcode", {"DerivedData", "iOS DeviceSupport", "watchOS DeviceSupport"}, "hammer"},
        {"build",
         "Build Artifacts",
         {".next", "dist", "build", "out", ".nuxt", ".output", "__pycache__", ".cache"},
         "folder"},
        {"android", "Android", {".gradle", ".android", "Android Studio"}, "iphone"},
        {"docker", "Docker", {"Docker.raw", "com.docker.docker"}, "externaldrive"},
        {"videos",
         "Videos",
         {".mp4", ".mkv", ".avi", ".mov", ".wmv", ".flv", ".webm", ".m4v", ".mpg", ".mpeg"},
         "video"},
        {"disk_images",
         "Disk Images",
         {".dmg", ".iso", ".img", ".sparseimage", ".sparsebundle"},
         "opticaldiscdrive"},
        {"archives",
         "Archives",
         {".zip", ".tar", ".gz", ".rar", ".7z", ".bz2", ".xz", ".pkg"},
         "archivebox"},
        {"ios_backups",
         "iOS Backups",
         {"MobileSync", "iPhone Backup", "iPad Backup", "Application Support/MobileSync"},
         "iphone"},
        {"virtual_machines",
         "Virtual Machines",
         {".vmdk", ".vdi", ".vhd", ".vmwarevm", ".pvm", "Parallels", "Virtual Machines",
          "VirtualBox VMs"},
         "desktopcomputer"},
        {"large_media",
         "Large Media",
         {".psd", ".ai", ".indd", ".raw", ".cr2", ".nef", ".dng", ".arw", ".orf", ".tiff"},
         "photo"},
        {"logs_caches",
         "Logs & Caches",
         {"Caches", "Logs", "CrashReporter", "DiagnosticReports", ".log"},
         "doc.text"},
    };
    return filters;
}

BloatFilter::ScanExcludes BloatFilter::scanExcludes(const std::vector<BloatFilter>& filters) {
    ScanExcludes excludes;
    for (const BloatFilter& filter : filters) {
        // Only `skipScan` excludes anything; a filter that is merely enabled adds nothing here.
        if (!filter.skipScan) continue;
        for (const std::string& pattern : filter.patterns) {
            // ".mp4" (4 characters, one dot) becomes a suffix, as does ".cache"; ".vmwarevm" has 9
            // characters and stays a name, and so do "Docker.raw" and "Application
            // Support/MobileSync", which do not start with ".".
            const bool shortDotSuffix = pattern.size() < 9 && !pattern.empty() &&
                                        pattern.front() == '.' &&
                                        pattern.find('.', 1) == std::string::npos;
            if (shortDotSuffix)
                excludes.suffixes.insert(Utf8::lowercased(pattern));
            else
                excludes.names.insert(pattern);
        }
    }
    // Both sets drop patterns that several skipped filters share.
    return excludes;
}
