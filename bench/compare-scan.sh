#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Side by side on one tree, in one run: mervane-scanbench, `du -sk` and `gdu -n -p`, with
# mervane-walkfloor (getdents64 and statx on every thread, nothing else) as the floor.
#
#   bench/compare-scan.sh TREE [RUNS]
#
# Warms the page cache, then runs the tools RUNS times (default 9), interleaved so that
# background load falls on all of them alike, and prints the median wall time of each
# process, the ratios, the peak resident memory (/usr/bin/time -v) and the scanner's own
# figures. The same report goes to build/bench-results/ with the machine and the commit.
# MERVANE_SCANBENCH names the scanner binary (default: build/release/bench/
# mervane-scanbench); the floor is looked for beside it.
set -euo pipefail

tree=${1:?usage: bench/compare-scan.sh TREE [RUNS]}
runs=${2:-9}
here=$(cd "$(dirname "$0")/.." && pwd)
scanbench=${MERVANE_SCANBENCH:-$here/build/release/bench/mervane-scanbench}
floor=$(dirname "$scanbench")/mervane-walkfloor

for tool in du gdu /usr/bin/time "$scanbench" "$floor"; do
    command -v "$tool" >/dev/null || {
        echo "missing: $tool (apt-get install gdu time; cmake --preset release && cmake --build --preset release)" >&2
        exit 1
    }
done

now_ns() { date +%s%N; }

# Wall milliseconds of one run of the command, its output dropped.
time_ms() {
    local start end
    start=$(now_ns)
    "$@" >/dev/null 2>&1
    end=$(now_ns)
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }

echo "warming the cache on $tree ..." >&2
for _ in 1 2; do
    du -sk "$tree" >/dev/null 2>&1
    gdu -n -p "$tree" >/dev/null 2>&1
    "$scanbench" "$tree" >/dev/null
    "$floor" "$tree" >/dev/null
done

mervane=() du_ms=() gdu_ms=() floor_ms=()
for ((i = 1; i <= runs; i++)); do
    mervane+=("$(time_ms "$scanbench" "$tree")")
    du_ms+=("$(time_ms du -sk "$tree")")
    gdu_ms+=("$(time_ms gdu -n -p "$tree")")
    floor_ms+=("$(time_ms "$floor" "$tree")")
    echo "  run $i: mervane ${mervane[-1]} ms, du ${du_ms[-1]} ms, gdu ${gdu_ms[-1]} ms," \
        "floor ${floor_ms[-1]} ms" >&2
done

m=$(printf '%s\n' "${mervane[@]}" | median)
d=$(printf '%s\n' "${du_ms[@]}" | median)
g=$(printf '%s\n' "${gdu_ms[@]}" | median)
f=$(printf '%s\n' "${floor_ms[@]}" | median)
figures=$("$scanbench" "$tree" | tail -n 1)

report=$(
    echo "tree:     $tree ($(find "$tree" | wc -l) entries)"
    echo "machine:  $(nproc) threads, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(uname -sr)"
    echo "commit:   $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)"
    echo "runs:     $runs, medians of wall time, page cache warm"
    echo
    printf '%-18s %8s %12s\n' tool "ms" "peak RSS"
    printf '%-18s %8s %9s KB\n' mervane-scanbench "$m" "$(peak_kb "$scanbench" "$tree")"
    printf '%-18s %8s %9s KB\n' "du -sk" "$d" "$(peak_kb du -sk "$tree")"
    printf '%-18s %8s %9s KB\n' "gdu -n -p" "$g" "$(peak_kb gdu -n -p "$tree")"
    printf '%-18s %8s %9s KB\n' mervane-walkfloor "$f" "$(peak_kb "$floor" "$tree")"
    echo
    awk -v m="$m" -v d="$d" -v g="$g" -v f="$f" 'BEGIN {
        printf "mervane / du    = %.3f   (target at most 0.25)\n", m / d
        printf "mervane / gdu   = %.3f   (target below 1)\n", m / g
        printf "floor / du      = %.3f   (the floor)\n", f / d
        printf "mervane / floor = %.3f\n", m / f }'
    echo "scanner:  $figures"
)
echo "$report"
mkdir -p "$here/build/bench-results"
echo "$report" >"$here/build/bench-results/scan-compare-$(date +%Y%m%d-%H%M%S).txt"
