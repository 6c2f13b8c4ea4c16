#!/usr/bin/env bash
# Installs what the player needs, builds it in Release and starts it on PATH,
# or on the bundled sample recorder disk when no path is given.
# Usage: scripts/run.sh [PATH]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/deps.sh"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build-release}"
# Warnings stop the test build only: an optimiser false positive must not stop a user.
"$ROOT/scripts/build.sh" Release -DVANTOR_TESTS=OFF -DVANTOR_BENCH=OFF -DVANTOR_WERROR=OFF

TARGET="${1:-}"
if [ -z "$TARGET" ] && [ -x "$BUILD_DIR/bin/mkrecorder" ]; then
    TARGET="$BUILD_DIR/sample-disk"
    if [ ! -d "$TARGET" ]; then
        echo "run: writing the sample recorder disk to $TARGET"
        "$BUILD_DIR/bin/mkrecorder" --sample "$TARGET"
    fi
fi
if [ -n "$TARGET" ]; then
    exec "$BUILD_DIR/bin/vantor" "$TARGET"
fi
exec "$BUILD_DIR/bin/vantor"
