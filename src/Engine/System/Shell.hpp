// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Runs system tools by absolute path with an argument vector (never through a shell)
// and a time-out. Stateless; any thread; blocks the caller until the tool ends.
namespace Shell {

// Raised by run: a launch failure (domain "POSIX", code errno, the system's message), a
// time-out (domain "Ostrel", code 1, "timed out: " + the tool path as given) or output
// past kMaxOutputBytes (domain "Ostrel", code 2, "too much output: " + the tool path).
class Error : public std::runtime_error {
public:
    Error(std::string domain, int code, const std::string& description)
        : std::runtime_error(description)
        , domain_(std::move(domain))
        , code_(code) {}
    const std::string& domain() const { return domain_; }
    int code() const { return code_; }

private:
    std::string domain_;
    int code_;
};

// The most standard output a run keeps: far above what any tool we run prints.
inline constexpr std::size_t kMaxOutputBytes = 128u << 20;

// Starts `tool` with `arguments` (argv[0] is the tool path), stdin and environment
// inherited, in `workingDirectory` when given. Standard output is collected whole and
// returned once the tool has exited, its bytes as printed (a line that is not UTF-8 is
// kept as it is, as are the others); standard error is drained and dropped, so neither
// stream can stall the tool. The exit status is not looked at. When `timeoutSeconds`
// pass first, or the output grows past kMaxOutputBytes, the tool gets SIGTERM and at
// most one more second, then Error is raised; output read so far is dropped. A tool that
// outlives that second is reaped in the background. Descendants that keep the pipes
// open do not delay the return once the tool itself has exited.
std::string run(const std::string& tool, const std::vector<std::string>& arguments,
                double timeoutSeconds,
                const std::optional<std::string>& workingDirectory = std::nullopt);

struct Result {
    std::string output; // as run returns it
    int exitStatus;     // the exit code; 128 + the signal for a killed tool; -1 unknown
};

// run that also hands back the tool's exit status, for callers that must tell a failed
// tool from a successful one. Raises as run does.
Result execute(const std::string& tool, const std::vector<std::string>& arguments,
               double timeoutSeconds,
               const std::optional<std::string>& workingDirectory = std::nullopt);

// Allocated bytes of `path` by "/usr/bin/du -sk -d 0" (30 s), 0 when it cannot be measured.
std::int64_t duBytes(const std::string& path);

// du's reply read as kilobytes: the first blank- or tab-separated piece as a whole
// number, times 1024; 0 when there is none or it does not fit.
std::int64_t parseDuKilobytes(const std::string& output);

} // namespace Shell
