#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the reproducible tree the scanner benchmark walks.

    bench/make-scan-tree.py [--seed 1] [--files 400000] [--folders 20000] [DEST]

DEST defaults to /tmp/mervane-scan-tree. The same seed and counts give the same tree:
folders up to depth 10 below DEST, files from empty to a few MiB (most of them small), two
folders of 10,000 files, four files of 60 MiB, 1% of the files hard-linked once more
elsewhere and a few hundred symbolic links. Every byte is allocated with fallocate (real
blocks, not sparse). About 6 GB on disk for the defaults. A finished tree is marked with
DEST/.mervane-tree; running again with the same arguments does nothing.
"""

import argparse
import os
import random
import shutil
import sys

WORDS = ("alpha", "bravo", "cache", "delta", "echo", "fox", "golf", "hotel", "index",
         "juliet", "kilo", "lima", "media", "notes", "oscar", "photo", "query", "report",
         "sierra", "tango", "unit", "video", "whisky", "xray", "yankee", "zulu")
EXTENSIONS = (".txt", ".md", ".json", ".c", ".cpp", ".py", ".js", ".jpg", ".png", ".pdf",
              ".mp4", ".mov", ".zip", ".gz", ".log", ".dat", ".bin", "")
FOLDER_NAMES = ("src", "lib", "build", "assets", "Documents", "Downloads", "Pictures",
                "node_modules", "cache", "data", "logs", "tmp", "Music", "Movies")
MIB = 1024 * 1024


def file_size(rng):
    roll = rng.random()
    if roll < 0.02:
        return 0
    if roll < 0.88:
        return rng.randint(1, 4096)
    if roll < 0.98:
        return int(4096 * 16 ** rng.random())        # 4 KiB .. 64 KiB
    if roll < 0.998:
        return int(64 * 1024 * 16 ** rng.random())   # 64 KiB .. 1 MiB
    return int(MIB * 4 ** rng.random())              # 1 MiB .. 4 MiB


def name(rng, serial, extension=""):
    return "%s-%s-%d%s" % (rng.choice(WORDS), rng.choice(WORDS), serial, extension)


def make_file(path, size):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o644)
    try:
        if size:
            os.posix_fallocate(fd, 0, size)
    finally:
        os.close(fd)


def build(dest, seed, files, folders):
    rng = random.Random(seed)
    os.makedirs(dest)
    # Folders: a couple of dozen at the top, then each below a random folder of depth < 10.
    paths, depths = [dest], [0]
    for serial in range(folders):
        if serial < 24:
            parent = 0
        else:
            while True:
                parent = rng.randrange(len(paths))
                if depths[parent] < 10:
                    break
        base = rng.choice(FOLDER_NAMES) if rng.random() < 0.15 else name(rng, serial)
        path = os.path.join(paths[parent], "%s-%d" % (base, serial))
        os.mkdir(path)
        paths.append(path)
        depths.append(depths[parent] + 1)
    big_folders = rng.sample(range(1, len(paths)), 2)
    made = []
    total = 0
    for serial in range(files):
        if serial < 20000:
            folder = paths[big_folders[serial % 2]]
        else:
            folder = paths[rng.randrange(len(paths))]
        size = 60 * MIB if serial % (files // 4) == 7 else file_size(rng)
        path = os.path.join(folder, name(rng, serial, rng.choice(EXTENSIONS)))
        make_file(path, size)
        made.append(path)
        total += size
        if serial % 50000 == 0:
            print("  %d files" % serial, file=sys.stderr)
    for serial in range(files // 100):
        source = made[rng.randrange(len(made))]
        os.link(source, os.path.join(paths[rng.randrange(len(paths))], "hardlink-%d" % serial))
    for serial in range(300):
        target = rng.choice(paths + made)
        os.symlink(target, os.path.join(paths[rng.randrange(len(paths))], "symlink-%d" % serial))
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dest", nargs="?", default="/tmp/mervane-scan-tree")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--files", type=int, default=400000)
    parser.add_argument("--folders", type=int, default=20000)
    args = parser.parse_args()
    marker = os.path.join(args.dest, ".mervane-tree")
    stamp = "seed=%d files=%d folders=%d\n" % (args.seed, args.files, args.folders)
    if os.path.exists(marker) and open(marker).read() == stamp:
        print("%s: already built (%s)" % (args.dest, stamp.strip()))
        return
    if os.path.exists(args.dest):
        if not os.path.exists(marker):
            sys.exit("%s exists and is no tree of this script; remove it first" % args.dest)
        shutil.rmtree(args.dest)
    total = build(args.dest, args.seed, args.files, args.folders)
    with open(marker, "w") as out:
        out.write(stamp)
    print("%s: %d files, %d folders, %.2f GB of data (%s)"
          % (args.dest, args.files, args.folders, total / 1e9, stamp.strip()))


if __name__ == "__main__":
    main()
