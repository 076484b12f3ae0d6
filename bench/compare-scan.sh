#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Side by side on one tree, in one run: mervane-scanbench and `du -sk`, with
# mervane-walkfloor (getdents64 and statx, nothing else) at 8 and 32 threads as the floor.
#
#   bench/compare-scan.sh TREE [RUNS]      page cache warm
#   bench/compare-scan.sh --cold [RUNS]    every folder and inode read from the disk
#
# Warm: warms the page cache, then runs the tools RUNS times (default 9), interleaved so that
# background load falls on all of them alike, and prints the median wall time of each
# process, the ratios, the peak resident memory (/usr/bin/time -v) and the scanner's own
# figures.
#
# Cold: the benchmark tree of make-scan-tree.py in an ext4 image on a loop device with
# direct I/O, so that the machine's page cache never holds its blocks; the file system is
# unmounted and mounted again before every run, which drops its folders and inodes from
# memory without touching the machine's caches. The image is built once and kept
# (MERVANE_COLD_IMAGE, default /var/tmp/mervane-scan-tree.img, 12 GB sparse, about 0.3 GB
# used). Needs root and a loop device; says so and skips otherwise. RUNS defaults to 5.
#
# The report also goes to build/bench-results/ with the machine and the commit.
# MERVANE_SCANBENCH names the scanner binary (default: build/release/bench/
# mervane-scanbench); the floor is looked for beside it. MERVANE_FLOOR_THREADS sets the
# floor's thread counts (default "8 32"). MERVANE_SCANBENCH_BEFORE names another build of the
# scanner (the commit before a change, say) to run interleaved with the others.
set -euo pipefail

cold=false
if [[ ${1:-} == --cold ]]; then
    cold=true
    shift
    runs=${1:-5}
else
    tree=${1:?usage: bench/compare-scan.sh TREE [RUNS] | --cold [RUNS]}
    runs=${2:-9}
fi
here=$(cd "$(dirname "$0")/.." && pwd)
scanbench=${MERVANE_SCANBENCH:-$here/build/release/bench/mervane-scanbench}
floor=$(dirname "$scanbench")/mervane-walkfloor
read -r -a floor_threads <<<"${MERVANE_FLOOR_THREADS:-8 32}"

before=${MERVANE_SCANBENCH_BEFORE:-}
for tool in du /usr/bin/time "$scanbench" "$floor" ${before:+"$before"}; do
    command -v "$tool" >/dev/null || {
        echo "missing: $tool (apt-get install time; cmake --preset release && cmake --build --preset release)" >&2
        exit 1
    }
done

skip() {
    echo "compare-scan --cold: skipped: $*" >&2
    exit 0
}

if $cold; then
    [[ $(id -u) == 0 ]] || skip "mounting an image needs root"
    for tool in losetup mkfs.ext4 mount umount python3; do
        command -v "$tool" >/dev/null || skip "no $tool"
    done
    [[ -e /dev/loop-control ]] || skip "no loop devices (/dev/loop-control)"
    image=${MERVANE_COLD_IMAGE:-/var/tmp/mervane-scan-tree.img}
    mnt=$(mktemp -d /tmp/mervane-cold.XXXXXX)
    device=""
    cleanup() {
        mountpoint -q "$mnt" && umount "$mnt"
        [[ -n $device ]] && losetup -d "$device"
        rmdir "$mnt"
    }
    trap cleanup EXIT
    fresh=false
    if [[ ! -e $image ]]; then
        echo "building $image ..." >&2
        truncate -s 12G "$image"
        mkfs.ext4 -q -F -L mervane-scan "$image"
        fresh=true
    fi
    # Two mounts of one ext4 image would corrupt it: one run at a time per image.
    attached=$(losetup -j "$image" 2>/dev/null | cut -d: -f1)
    [[ -z $attached ]] || skip "$image is in use on $attached (another run? set MERVANE_COLD_IMAGE)"
    device=$(losetup --direct-io=on --find --show "$image" 2>/dev/null) || {
        $fresh && rm -f "$image"
        skip "cannot attach $image to a loop device"
    }
    mount "$device" "$mnt" || skip "cannot mount $device"
    "$here/bench/make-scan-tree.py" "$mnt/tree" >&2 || {
        echo "the tree in $image is broken: remove the image and run again" >&2
        exit 1
    }
    tree=$mnt/tree
fi

now_ns() { date +%s%N; }

# Cold: the file system forgets everything it read.
before_run() {
    if $cold; then
        umount "$mnt"
        mount "$device" "$mnt"
    fi
}

# Wall milliseconds of one run of the command, its output dropped.
time_ms() {
    local start end
    before_run
    start=$(now_ns)
    "$@" >/dev/null 2>&1
    end=$(now_ns)
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }

# The tools side by side: label, then command.
labels=(mervane-scanbench "du -sk")
commands=("$scanbench $tree" "du -sk $tree")
if [[ -n $before ]]; then
    labels+=("scanner before")
    commands+=("$before $tree")
fi
for threads in "${floor_threads[@]}"; do
    labels+=("floor $threads threads")
    commands+=("$floor $tree $threads")
done

if ! $cold; then
    echo "warming the cache on $tree ..." >&2
    for _ in 1 2; do
        for command in "${commands[@]}"; do
            $command >/dev/null 2>&1
        done
    done
fi

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A times
for ((i = 1; i <= runs; i++)); do
    line="  run $i:"
    for t in "${!labels[@]}"; do
        # shellcheck disable=SC2086 # the commands are words on purpose
        ms=$(time_ms ${commands[t]})
        times[$t]="${times[$t]:-} $ms"
        line+=" ${labels[t]} $ms ms,"
    done
    echo "${line%,}" >&2
done

declare -A med
for t in "${!labels[@]}"; do
    read -r -a list <<<"${times[$t]}"
    med[$t]=$(printf '%s\n' "${list[@]}" | median)
done
before_run
figures=$("$scanbench" "$tree" | tail -n 1)
best_floor=$(for t in "${!labels[@]}"; do [[ ${labels[t]} == floor* ]] && echo "${med[$t]}"; done | sort -n | head -n 1)

report=$(
    echo "tree:     $tree ($(find "$tree" | wc -l) entries)"
    echo "machine:  $(nproc) of $(nproc --all) processors, $(awk -F': ' '/model name/ { print $2; exit }' /proc/cpuinfo), $(uname -sr)"
    echo "commit:   $(git -C "$here" rev-parse --short HEAD 2>/dev/null || echo unknown)"
    echo "load:     $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg) at the end (1, 5, 15 min)"
    if $cold; then
        echo "runs:     $runs, medians of wall time, cold: ext4 on a loop device (direct I/O), mounted afresh before each run"
    else
        echo "runs:     $runs, medians of wall time, page cache warm"
    fi
    echo
    if $cold; then
        printf '%-20s %8s\n' tool ms
        for t in "${!labels[@]}"; do
            printf '%-20s %8s\n' "${labels[t]}" "${med[$t]}"
        done
    else
        printf '%-20s %8s %12s\n' tool ms "peak RSS"
        for t in "${!labels[@]}"; do
            # shellcheck disable=SC2086
            printf '%-20s %8s %9s KB\n' "${labels[t]}" "${med[$t]}" "$(peak_kb ${commands[t]})"
        done
    fi
    echo
    ratio() { awk -v a="$2" -v b="$3" -v label="$1" -v note="${4:-}" 'BEGIN { printf "%-28s = %.3f%s\n", label, a / b, note }'; }
    if $cold; then
        ratio "mervane / best floor" "${med[0]}" "$best_floor" "   (target at most 1.1)"
        ratio "mervane / du" "${med[0]}" "${med[1]}"
    else
        ratio "mervane / du" "${med[0]}" "${med[1]}" "   (target at most 0.25)"
    fi
    for t in "${!labels[@]}"; do
        [[ ${labels[t]} == "scanner before" ]] && ratio "mervane / scanner before" "${med[0]}" "${med[$t]}"
        [[ ${labels[t]} == floor* ]] || continue
        note=""
        [[ ${labels[t]} == "floor 8 threads" ]] && ! $cold && note="   (target at most 1.1)"
        ratio "mervane / ${labels[t]}" "${med[0]}" "${med[$t]}" "$note"
    done
    echo "scanner:  $figures"
)
echo "$report"
mkdir -p "$here/build/bench-results"
kind=warm
$cold && kind=cold
echo "$report" >"$here/build/bench-results/scan-compare-$kind-$(date +%Y%m%d-%H%M%S).txt"
