#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs the whole test suite.
# Fails when the build or any test fails. Extra arguments go to cmake.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/check-format.sh"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/build.sh" RelWithDebInfo "$@"

# The tests run headless, in a private per-user tree, on a fixed time zone
# that has daylight saving so local-time conversions are exercised.
XDG="$BUILD_DIR/test-xdg"
rm -rf "$XDG"
mkdir -p "$XDG"/{config,data,state,cache,runtime}
chmod 700 "$XDG/runtime"
export XDG_CONFIG_HOME="$XDG/config" XDG_DATA_HOME="$XDG/data" XDG_STATE_HOME="$XDG/state"
export XDG_CACHE_HOME="$XDG/cache" XDG_RUNTIME_DIR="$XDG/runtime"
export HOME="$XDG/home"
mkdir -p "$HOME"
export QT_QPA_PLATFORM=offscreen
export TZ=Europe/Berlin
export LC_ALL=C.UTF-8

cd "$BUILD_DIR"
ctest --output-on-failure --parallel "${CTEST_PARALLEL_LEVEL:-$(nproc)}" --timeout 600
