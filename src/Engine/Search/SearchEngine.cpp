// SPDX-License-Identifier: MIT
#include "Engine/Search/SearchEngine.hpp"

#include "Engine/Scan/DirReader.hpp"
#include "Engine/Scan/DiskScanner.hpp"
#include "Engine/Search/SearchKind.hpp"
#include "Engine/Search/SearchWalk.hpp"
#include "Engine/System/PathResolve.hpp"
#include "Engine/System/Shell.hpp"
#include "Engine/System/Utf8.hpp"

#include <chrono>
#include <sys/stat.h>

namespace SearchEngine {

namespace {

// White space and line breaks as Unicode defines them (White_Space).
bool isWhiteSpace(char32_t c) {
    // 0x09 to 0x0D are tab, line feed, vertical tab, form feed and carriage return; 0x85 is the
    // next-line control; 0xA0 and 0x202F are no-break spaces; 0x2028 and 0x2029 are the line and
    // paragraph separators.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Cuts the output at line feeds and drops empty lines, so a trailing "\n" or a blank line never
// yields an empty path. It stops once maxLines are kept. Example: "a\n\nb\n" gives {"a", "b"},
// because the empty piece between the two line feeds is skipped.
std::vector<std::string> splitLines(const std::string& output, std::size_t maxLines) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size() && lines.size() < maxLines) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        if (end > start) lines.push_back(output.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Wall-clock seconds since the epoch, as a double that keeps fractions of a second.
double currentSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The hit for one listed path, or nothing when the filter drops it.
std::optional<SearchHit> examine(const std::string& path, const SearchFilter& filter,
                                 std::optional<double> cutoff) {
    // The folder answer follows a link, as an existence test does; the values are the
    // entry's own.
    struct stat target {};
    const bool isFolder = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    struct stat info {};
    const bool known = ::lstat(path.c_str(), &info) == 0;
    // A path that has vanished since it was listed counts as 0 bytes, so any minBytes above 0
    // drops it.
    const std::int64_t size = known ? DiskScanner::allocatedBytes(path, &info) : 0;
    if (filter.minBytes && size < *filter.minBytes) return std::nullopt;
    // The age test runs only when lstat succeeded, so an unknown date never drops a hit.
    if (cutoff && known && mtimeOf(info) < *cutoff) return std::nullopt;
    std::string name = PathResolve::lastComponent(path);
    const FileKind kind = SearchKind::of(name, isFolder);
    if (filter.kind && kind != *filter.kind) return std::nullopt;
    return SearchHit{std::move(name), path, kind, size};
}

} // namespace

// The five characters are removed byte by byte. Each is ASCII, so this never splits a UTF-8
// sequence.
std::string sanitized(std::string_view query) {
    std::string kept;
    kept.reserve(query.size());
    for (const char c : query)
        if (c != '"' && c != '\'' && c != '`' && c != '$' && c != '\\') kept += c;
    // Trim whole scalars at both ends.
    std::size_t begin = 0;
    while (begin < kept.size()) {
        char32_t c = 0;
        const std::size_t n = Utf8::decodeOne(kept, begin, c);
        // decodeOne giving 0 (bytes that are not valid UTF-8) stops the trim, and those bytes
        // stay.
        if (n == 0 || !isWhiteSpace(c)) break;
        begin += n;
    }
    std::size_t end = kept.size();
    while (end > begin) {
        std::size_t start = end - 1;
        // Steps back over continuation bytes (10xxxxxx) to the lead byte of the last scalar.
        while (start > begin && (static_cast<unsigned char>(kept[start]) & 0xC0) == 0x80)
            --start;
        char32_t c = 0;
        const std::size_t n = Utf8::decodeOne(kept, start, c);
        // The bytes from `start` must decode to exactly one scalar ending at `end`; a stray
        // continuation byte or a cut sequence stops the trim. Example: "ab" followed by U+3000 (3
        // bytes) loses those 3 bytes.
        if (n != end - start || !isWhiteSpace(c)) break;
        end = start;
    }
    return kept.substr(begin, end - begin);
}

std::optional<std::vector<std::string>>
arguments(const std::string& sanitizedQuery, const std::string& scope, const SearchFilter& filter) {
    if (!sanitizedQuery.empty())
        return std::vector<std::string>{"-onlyin", scope, "-name", sanitizedQuery};
    if (filter.isEmpty()) return std::nullopt;
    // With no name but some filter, every item in scope with a size is listed, and examine applies
    // the filter.
    return std::vector<std::string>{"-onlyin", scope, "kMDItemFSSize >= 0"};
}

std::vector<SearchHit> search(const std::string& query, const std::string& scope,
                              const SearchFilter& filter, const Runner& run,
                              const std::atomic<bool>* abandoned) {
    try {
        const std::string name = sanitized(query);
        const auto args = arguments(name, scope, filter);
        if (!args) return {};
        // A runner's output is capped at the first kMaxExamined lines. Otherwise the walk gets the
        // same cap, the budget in milliseconds (15 s gives 15000) and the abandon flag.
        const std::vector<std::string> lines =
            run ? splitLines(run(kIndexTool, *args), kMaxExamined)
                : SearchWalk::find(SearchWalk::Request{scope, name, filter},
                                   SearchWalk::Limits{kMaxExamined,
                                                      std::chrono::milliseconds(static_cast<long>(
                                                          kTimeoutSeconds * 1000)),
                                                      abandoned});
        std::optional<double> cutoff;
        // cutoff = now − days × 86,400. For example, 7 days gives now − 604,800 s, and anything
        // modified earlier is dropped.
        if (filter.days) cutoff = currentSeconds() + static_cast<double>(*filter.days) * -86400.0;
        std::vector<SearchHit> hits;
        for (const std::string& path : lines) {
            if (auto hit = examine(path, filter, cutoff)) hits.push_back(std::move(*hit));
            // Stops at exactly kMaxHits; hits keep the order in which they were listed.
            if (hits.size() == kMaxHits) break;
        }
        return hits;
    } catch (...) {
        return {};
    }
}

} // namespace SearchEngine
