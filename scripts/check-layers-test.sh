#!/usr/bin/env bash
# Proves that scripts/check-layers.sh catches includes that point up or sideways and lets
# the ones that point down pass, on small trees laid out by the real docs/layers.md.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CHECK="$ROOT/scripts/check-layers.sh"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# A tree whose includes all point down or stay in their layer.
base() {
    local t="$1"
    mkdir -p "$t/docs" "$t/platform/win" "$t/libs/strova" "$t/common" "$t/uikit" "$t/shell" \
        "$t/telemetry" "$t/playback" "$t/search" "$t/export" "$t/app" "$t/tests/shell"
    cp "$ROOT/docs/layers.md" "$t/docs/"
    printf '#include "platform/win/WinTypes.h"\n' >"$t/libs/strova/strova.c"
    printf '#include "uikit/SkinTheme.h"\n#include "libs/strova/strova.h"\n' >"$t/common/Ok.cpp"
    printf '#include "common/Ok.h"\n' >"$t/uikit/Ok.cpp"
    printf '#include "uikit/Ok.h"\n#include "shell/Setting.h"\n' >"$t/telemetry/Chart.cpp"
    printf '#include "telemetry/Chart.h"\n' >"$t/playback/DlgVideo.h"
    printf '#include "playback/DlgVideo.h"\n#include "telemetry/Chart.h"\n' >"$t/search/DlgPreview.cpp"
    printf '#include "playback/DlgVideo.h"\n' >"$t/export/GPSExport.cpp"
    printf '#include "search/DlgPreview.h"\n#include "export/GPSExport.h"\n' >"$t/app/VantorDlg.cpp"
    # Tests link what they use.
    printf '#include "app/VantorDlg.h"\n' >"$t/tests/shell/UsesAll.cpp"
}

fail=0
n=0
t="$WORK/clean"
base "$t"
if ! out="$("$CHECK" "$t" 2>&1)"; then
    echo "check-layers-test: a clean tree failed: $out" >&2
    fail=1
fi

# file | its text | what the check must say
while IFS='|' read -r file text want; do
    t="$WORK/case$((++n))"
    base "$t"
    mkdir -p "$(dirname "$t/$file")"
    printf '// first line\n%b\n' "$text" >"$t/$file"
    if out="$("$CHECK" "$t" 2>&1)"; then
        echo "check-layers-test: $file with '$text' passed" >&2
        fail=1
    elif ! grep -qF -- "$want" <<<"$out"; then
        echo "check-layers-test: $file: expected '$want', got: $out" >&2
        fail=1
    fi
done <<'CASES'
telemetry/WndChannelRecord.cpp|#include "playback/DlgPanelVideo.h"|telemetry/WndChannelRecord.cpp:2: telemetry/ includes playback/, a layer above it
playback/DlgVideo.cpp|#include "search/DlgPreview.h"|playback/DlgVideo.cpp:2: playback/ includes search/, a layer above it
playback/Hooks.cpp|#include "export/DlgGetPicture.h"|playback/Hooks.cpp:2: playback/ includes export/, a layer above it
search/DlgFileList.cpp|#include "export/GPSExport.h"|search/DlgFileList.cpp:2: search/ includes export/, which sits beside it
export/Print.h|#include "search/DlgPreview.h"|export/Print.h:2: export/ includes search/, which sits beside it
shell/MainServices.h|#include "playback/DlgPanelVideo.h"|shell/MainServices.h:2: shell/ includes playback/, a layer above it
telemetry/Tree.cpp|#include "app/VantorDlg.h"|telemetry/Tree.cpp:2: telemetry/ includes app/, a layer above it
platform/win/Deep.cpp|  #  include "libs/strova/strova.h"|platform/win/Deep.cpp:2: platform/ includes libs/, a layer above it
common/Up.cpp|#include "shell/Setting.h"|common/Up.cpp:2: common/ includes shell/, a layer above it
CASES
exit "$fail"
