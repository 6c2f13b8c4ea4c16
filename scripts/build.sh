#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/) with the given build type.
# Usage: scripts/build.sh [Release|RelWithDebInfo|Debug] [extra cmake args...]
# JOBS sets the number of parallel compiles (default: one per processor).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TYPE="${1:-RelWithDebInfo}"
shift || true
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    # Rebuilds of other checkouts of the tree reuse what one already compiled.
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$TYPE" "${LAUNCHER[@]}" "$@" >/dev/null
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}"
