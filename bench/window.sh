#!/usr/bin/env bash
# The main window on the files that used to freeze it, each against a baseline
# measured in the same run, runs interleaved (the machine is shared and noisy).
#
# 1. Opening the corpus file of 100,000 columns (3 rows) against the same
#    bytes turned on their side (100,000 rows of 3 columns): first paint,
#    memory, and the longest pause of the event loop in each step a user
#    takes: opening, walking the task pages while the lists fill (and opening
#    a column box), scrolling the grid to its far ends, Ctrl+A, and opening
#    the record editor on a row and scrolling through its fields.
#
#   bench/window.sh [RUNS]     (default 3; BENCH_DIR picks the folder, default /tmp/rivel-bench;
#                               BUILD_DIR an existing build to take the program from instead
#                               of a Release build in build-bench/)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-3}"
dir="${BENCH_DIR:-/tmp/rivel-bench}"
build="${BUILD_DIR:-$here/build-bench}"
mkdir -p "$dir"
[ -n "${BUILD_DIR:-}" ] ||
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVEL_WITH_TESTS=OFF >/dev/null
cmake --build "$build" --target window_open_bench >/dev/null

wide="$here/../shared/corpus/gen__wide_100k_columns.csv"
tall="$dir/tall_100k_rows.csv"
[ -f "$tall" ] || python3 - "$wide" "$tall" <<'PY'
import sys
rows = [l.rstrip("\n").split(",") for l in open(sys.argv[1])]
width = max(len(r) for r in rows)
with open(sys.argv[2], "w") as out:
    for c in range(width):
        out.write(",".join(r[c] if c < len(r) else "" for r in rows) + "\n")
PY
export QT_QPA_PLATFORM=offscreen
for i in $(seq "$runs"); do
  for f in "$tall" "$wide"; do
    echo "== $(basename "$f")"
    "$build/bench/window_open_bench" "$f" 2>/dev/null
  done
done | python3 -c '
import sys, statistics
runs, name = {}, None
for line in sys.stdin:
    line = line.strip()
    if line.startswith("== "):
        name = line[3:]; continue
    k, v = line.split("=")
    runs.setdefault(name, {}).setdefault(k, []).append(float(v))
base, subj = "tall_100k_rows.csv", "gen__wide_100k_columns.csv"
for k in runs[subj]:
    b, s = statistics.median(runs[base][k]), statistics.median(runs[subj][k])
    ratio = f"{s / b:5.2f}x" if b else "  -  "
    print(f"{k:14} wide {s:8.1f}   tall {b:8.1f}   ratio {ratio}   (wide runs: {runs[subj][k]})")
print("targets: wide first_paint_ms < 1000 and rss_mb < 200 (first screen); every *_gap_ms, popup_ms < 100")
'
