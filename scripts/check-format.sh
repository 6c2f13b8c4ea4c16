#!/usr/bin/env bash
# Fails when a tracked C/C++ file is not in the project's clang-format style.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
FORMAT="${CLANG_FORMAT:-clang-format}"
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' '*.c' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' -o -name '*.c')
if [ "${1:-}" = "--fix" ]; then
    "$FORMAT" -i "${files[@]}"
    exit 0
fi
if ! "$FORMAT" --dry-run -Werror "${files[@]}" 2>/tmp/vantor-format.$$; then
    grep -m 20 'error:' /tmp/vantor-format.$$ || true
    rm -f /tmp/vantor-format.$$
    echo "format: these files need scripts/check-format.sh --fix" >&2
    exit 1
fi
rm -f /tmp/vantor-format.$$
