#!/usr/bin/env bash
# Fails when a folder of the program includes a header of a folder above it.
# The order is the `layers` block of docs/layers.md: one line per layer, top first.
# Folders on one line separated by spaces form one layer and may include each other;
# folders separated by " | " sit side by side and may not. tests/ and tools/ are not
# checked (they link what they use).
# Usage: scripts/check-layers.sh [root]   (root defaults to this checkout)
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
DOC="$ROOT/docs/layers.md"
if [ ! -f "$DOC" ]; then
    echo "layers: no $DOC" >&2
    exit 2
fi

# Each folder gets its layer (counted from the top) and its group (the side-by-side part
# of that layer it sits in).
declare -A layer group
n=0
while IFS= read -r line; do
    n=$((n + 1))
    g=0
    IFS='|' read -ra parts <<<"$line"
    for part in "${parts[@]}"; do
        g=$((g + 1))
        for folder in $part; do
            layer[$folder]=$n
            group[$folder]=$g
        done
    done
done < <(sed -n '/^```layers$/,/^```$/{/^```/d;/^[[:space:]]*$/d;p}' "$DOC")
if [ "$n" -eq 0 ]; then
    echo "layers: $DOC has no \`\`\`layers block" >&2
    exit 2
fi

# "folder layer group" lines for awk.
table=""
for folder in "${!layer[@]}"; do
    table+="$folder ${layer[$folder]} ${group[$folder]}"$'\n'
done

dirs=()
for folder in "${!layer[@]}"; do
    [ -d "$ROOT/$folder" ] && dirs+=("$ROOT/$folder")
done
[ "${#dirs[@]}" -gt 0 ] || exit 0
{ grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "${dirs[@]}" \
    --include='*.h' --include='*.hpp' --include='*.c' --include='*.cpp' || true; } |
    awk -v root="$ROOT/" -v table="$table" '
        BEGIN {
            n = split(table, rows, "\n")
            for (i = 1; i <= n; i++) {
                if (split(rows[i], f, " ") == 3) {
                    layer[f[1]] = f[2]
                    group[f[1]] = f[3]
                }
            }
        }
        {
            # path:line:text
            file = $0
            sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2)
            lineno = rest
            sub(/:.*/, "", lineno)
            text = substr(rest, length(lineno) + 2)
            rel = substr(file, length(root) + 1)
            folder = rel
            sub(/\/.*/, "", folder)
            match(text, /"[A-Za-z0-9_]+\//)
            target = substr(text, RSTART + 1, RLENGTH - 2)
            if (target == folder || !(target in layer))
                next
            if (layer[target] < layer[folder]) {
                printf "%s:%s: %s/ includes %s/, a layer above it\n", rel, lineno, folder, target
                bad = 1
            } else if (layer[target] == layer[folder] && group[target] != group[folder]) {
                printf "%s:%s: %s/ includes %s/, which sits beside it\n", rel, lineno, folder, target
                bad = 1
            }
        }
        END { exit bad }
    ' >&2 || {
    echo "layers: includes must point down (docs/layers.md)" >&2
    exit 1
}
