#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into its
# own folder (SANITIZE_DIR, default build-sanitize/) and runs the whole test suite
# there; fails on the first report. Slow, so it is run by hand, not on every submission.
# Usage: scripts/sanitize.sh [extra cmake args...]
#        scripts/sanitize.sh --thread   ThreadSanitizer on the playback library's tests
#                                        (conversion and player), in build-tsan/
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--thread" ]; then
    shift
    exec "$ROOT/scripts/sanitize-thread.sh" "$@"
fi
# GCC's flow analysis misreads the instrumented code and warns of uninitialised
# reads inside the standard library (std::regex, std::function); the sanitizer
# itself is the check for those here.
FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -Wno-maybe-uninitialized"
export BUILD_DIR="${SANITIZE_DIR:-$ROOT/build-sanitize}"
# Leaks are not checked: Qt and the font libraries keep caches until exit.
# scripts/asan.supp names reports from system libraries.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1:suppressions=$ROOT/scripts/asan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Tests are listed when they run, not at link time, where a slow instrumented
# binary could miss the discovery timeout.
exec "$ROOT/scripts/test.sh" -DVANTOR_BENCH=OFF -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
    "-DCMAKE_C_FLAGS=$FLAGS" "-DCMAKE_CXX_FLAGS=$FLAGS" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
    "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined" "$@"
