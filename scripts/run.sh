#!/usr/bin/env bash
# Installs what is missing, builds the optimised application and starts Mervane.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
# Let ccache reuse objects across clones of the repository.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake --preset release
cmake --build --preset release --target mervane
exec build/release/src/mervane
