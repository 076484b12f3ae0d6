// SPDX-License-Identifier: MIT
// mervane-searchbench TREE [--runs N] [--word W] [--out FILE]: the file search on TREE
// beside its floors and `find`, all on one thread, interleaved, medians. See README.md.
#include "BenchInfo.hpp"
#include "Engine/Scan/DirReader.hpp"
#include "Engine/Search/SearchEngine.hpp"
#include "Engine/System/Shell.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Used by the no-match search and by find, so both report no hits while still walking the tree.
constexpr const char* kNoMatch = "qqzzx-matches-nothing";

struct Options {
    std::string tree;
    int runs = 9;
    std::string word = "delta"; // a word of bench/make-scan-tree.py's names
    std::string out = "searchbench-results.txt";
};

// A flag with no value after it, and any other argument, is taken as the tree, with the last one
// winning: "T --runs" makes the tree "--runs".
Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--word" && i + 1 < argc)
            options.word = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            options.out = argv[++i];
        else
            options.tree = arg;
    }
    if (options.tree.empty()) {
        std::fprintf(stderr,
                     "usage: mervane-searchbench TREE [--runs N] [--word W] [--out FILE]\n");
        std::exit(2);
    }
    return options;
}

// The floor: every folder listed with getdents64 alone, depth first relative to folder
// descriptors, no rules; `withLstat` adds one lstat per entry. Gives the entry count.
long long floorWalk(const std::string& root, bool withLstat) {
    // One batch buffer serves every level. Each folder's batch is fully walked before the next
    // read, and subfolder names are copied out before recursing, because deeper calls overwrite
    // the buffer.
    std::unique_ptr<char[]> buffer(new char[DirReader::kBatchBytes]);
    long long entries = 0;
    // std::function lets the lambda call itself. Each call keeps its folder's descriptor open
    // while its subfolders are walked, so open descriptors grow with depth.
    std::function<void(int, const char*)> list = [&](int parent, const char* name) {
        const int fd = DirReader::openAt(parent, name);
        // A folder that cannot be opened adds no entries and is not descended.
        if (fd < 0) return;
        std::vector<std::string> folders;
        long bytes;
        while ((bytes = DirReader::readBatch(fd, buffer.get(), DirReader::kBatchBytes)) > 0)
            DirReader::forEachEntry(buffer.get(), bytes, [&](const DirReader::Entry& entry) {
                ++entries;
                bool isFolder = entry.type == DirReader::Type::Directory;
                // The lstat variant stats every entry; otherwise fstatat runs only for entries
                // with no type. AT_SYMLINK_NOFOLLOW makes a link to a folder count as a
                // non-folder, so it is not entered.
                if (withLstat || entry.type == DirReader::Type::Unknown) {
                    struct stat info {};
                    if (::fstatat(fd, entry.name.data(), &info, AT_SYMLINK_NOFOLLOW) == 0)
                        isFolder = S_ISDIR(info.st_mode);
                }
                if (isFolder) folders.emplace_back(entry.name);
            });
        for (const std::string& folder : folders)
            list(fd, folder.c_str());
        ::close(fd);
    };
    list(AT_FDCWD, root.c_str());
    return entries;
}

struct Variant {
    const char* label;
    std::function<long long()> run; // gives a count to print: entries, hits or lines
    std::vector<double> ms;
    long long count = 0;

    // Sorts a copy. From main, ms always holds runs values, at least one, so 9 runs return
    // sorted[4].
    double median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

} // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const std::string& tree = options.tree;
    SearchFilter large;
    // 2^30 bytes; with an empty word this variant lists by size alone.
    large.minBytes = 1073741824;

    // Order matters: main reads the floor from index 0 and find from index 5.
    std::vector<Variant> variants;
    variants.push_back({"getdents walk (floor)", [&] { return floorWalk(tree, false); }, {}});
    variants.push_back({"getdents + lstat walk", [&] { return floorWalk(tree, true); }, {}});
    variants.push_back(
        {"search, no match",
         [&] { return static_cast<long long>(SearchEngine::search(kNoMatch, tree, {}).size()); },
         {}});
    variants.push_back({"search, early match",
                        [&] {
                            return static_cast<long long>(
                                SearchEngine::search(options.word, tree, {}).size());
                        },
                        {}});
    variants.push_back(
        {"search, >= 1 GB alone",
         [&] { return static_cast<long long>(SearchEngine::search("", tree, large).size()); },
         {}});
    // The count is the number of lines find printed.
    variants.push_back({"find -xdev -iname",
                        [&] {
                            const std::string out = Shell::run(
                                "/usr/bin/find",
                                {tree, "-xdev", "-iname", std::string("*") + kNoMatch + "*"}, 600);
                            return static_cast<long long>(std::count(out.begin(), out.end(), '\n'));
                        },
                        {}});

    // One warming round, then the runs, each starting with another variant.
    for (Variant& v : variants)
        v.count = v.run();
    for (int run = 0; run < options.runs; ++run)
        for (std::size_t i = 0; i < variants.size(); ++i) {
            // Run r starts with variant r mod 6, so run 2 goes 2,3,4,5,0,1 and each variant leads
            // in turn.
            Variant& v = variants[(i + static_cast<std::size_t>(run)) % variants.size()];
            const auto started = std::chrono::steady_clock::now();
            v.count = v.run();
            v.ms.push_back(std::chrono::duration<double, std::milli>(
                               std::chrono::steady_clock::now() - started)
                               .count());
        }

    const double floor = variants[0].median();
    const double find = variants[5].median();
    std::string report;
    // snprintf cuts any line longer than 255 characters, as a very long tree path can cause.
    char line[256];
    std::snprintf(line, sizeof line, "tree %s, %lld entries, %d runs, one thread, warm cache\n",
                  tree.c_str(), variants[0].count, options.runs);
    report += line;
    // Each median is divided by the floor and find medians to give the two ratio columns.
    for (const Variant& v : variants) {
        std::snprintf(line, sizeof line,
                      "%-24s median %8.1f ms  (%5.2fx floor, %5.2fx find)  count %lld\n", v.label,
                      v.median(), v.median() / floor, v.median() / find, v.count);
        report += line;
    }
    std::fputs(report.c_str(), stdout);

    // Appends one line per invocation, with each variant's median keyed by its quoted label; a
    // file that will not open is skipped silently.
    if (FILE* out = std::fopen(options.out.c_str(), "a")) {
        std::fprintf(out, "%lld commit=%s machine=\"%s\" tree=%s entries=%lld runs=%d",
                     static_cast<long long>(std::time(nullptr)), BenchInfo::commit().c_str(),
                     BenchInfo::machine().c_str(), tree.c_str(), variants[0].count, options.runs);
        for (const Variant& v : variants)
            std::fprintf(out, " \"%s\"=%.1f", v.label, v.median());
        std::fputc('\n', out);
        std::fclose(out);
    }
    return 0;
}
