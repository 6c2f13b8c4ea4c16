#!/usr/bin/env bash
# Builds the playback library and its tests with ThreadSanitizer into its own folder
# (TSAN_DIR, default build-tsan/) and runs the conversion and player tests there;
# fails on the first data race, lock-order inversion or thread leak in our code.
# The system's libraries (Qt, FFmpeg, glib) are not instrumented: scripts/tsan.supp
# names the reports that lie wholly inside them.
# Usage: scripts/sanitize-thread.sh [gtest filter]   (default: conversion and player tests)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/deps.sh"
BUILD_DIR="${TSAN_DIR:-$ROOT/build-tsan}"
FLAGS="-fsanitize=thread -fno-omit-frame-pointer -Wno-maybe-uninitialized -Wno-tsan"
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTOR_BENCH=OFF \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS" \
    "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread" >/dev/null
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" --target strova_tests

XDG="$BUILD_DIR/test-xdg"
rm -rf "$XDG"
mkdir -p "$XDG"/{config,data,state,cache,runtime,home}
chmod 700 "$XDG/runtime"
export XDG_CONFIG_HOME="$XDG/config" XDG_DATA_HOME="$XDG/data" XDG_STATE_HOME="$XDG/state"
export XDG_CACHE_HOME="$XDG/cache" XDG_RUNTIME_DIR="$XDG/runtime" HOME="$XDG/home"
export QT_QPA_PLATFORM=offscreen TZ=Europe/Berlin LC_ALL=C.UTF-8
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:report_thread_leaks=1:suppressions=$ROOT/scripts/tsan.supp}"
cd "$BUILD_DIR"
exec tests/strova/strova_tests --gtest_filter="${1:-Convert*:*Player*:Audio*}"
