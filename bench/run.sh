#!/usr/bin/env bash
# Runs the engine benchmarks on a generated file of about 1 GB (10 million
# records) and prints each figure with its ratio to a baseline measured in the
# same run. Not part of ./test: the machines are shared and noisy.
#
#   bench/run.sh [RECORDS]      (default 10000000; BENCH_DIR picks the folder, default /tmp/rivel-bench)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
records="${1:-10000000}"
dir="${BENCH_DIR:-/tmp/rivel-bench}"
build="$here/build-bench"
mkdir -p "$dir"

command -v hyperfine >/dev/null || { echo "bench needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRIVEL_WITH_TESTS=OFF >/dev/null
cmake --build "$build" --target rivel-cli rivel-gen >/dev/null
cli="$build/src/rivel-cli"
file="$dir/big-$records.csv"
[ -f "$file" ] || "$build/bench/rivel-gen" "$records" > "$file"
size=$(stat -c %s "$file")
echo "file: $file ($size bytes, $records records)"
cat "$file" > /dev/null  # into the page cache, like every run after the first

json="$dir/engine.json"
hyperfine -N -w 1 -r "${RUNS:-5}" --export-json "$json" \
  -n wc "wc -l $file" \
  -n cp "cp $file $dir/x.csv" \
  -n cp+sync "sh -c 'cp $file $dir/x.csv && sync $dir/x.csv'" \
  -n info "$cli info $file" \
  -n save "$cli save $file -o $dir/y.csv" \
  -n convert "$cli save $file --to-sep ; -o $dir/z.csv" >/dev/null

peak_kb=$(/usr/bin/time -f %M "$cli" info "$file" 2>&1 >/dev/null | tail -1)

python3 - "$json" "$size" "$records" "$peak_kb" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
size, records, peak_kb = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
t = {k: v["mean"] for k, v in runs.items()}
def row(name, base, target):
    ratio = t[name] / t[base]
    print(f"{name:8} {t[name]*1000:8.0f} ms  ±{runs[name]['stddev']*1000:5.0f}   {ratio:5.2f}x {base:8} (target {target})")
print(f"{'wc -l':8} {t['wc']*1000:8.0f} ms   {'cp':8} {t['cp']*1000:6.0f} ms   {'cp+sync':8} {t['cp+sync']*1000:6.0f} ms")
row("info", "wc", "2x")
row("save", "cp", "2x")
row("save", "cp+sync", "(a save flushes to disk)")
row("convert", "wc", "4x")
row("convert", "cp+sync", "(the write alone)")
limit = size + 24 * records
print(f"peak memory of info: {peak_kb*1024/1e6:.0f} MB; file + 24 B/record = {limit/1e6:.0f} MB "
      f"({peak_kb*1024/limit:.2f} of the limit)")
PY

# The other benchmarks, where they exist.
[ -x "$here/bench/columns.sh" ] && "$here/bench/columns.sh" "$file" "$cli" || true
if [ -x "$build/bench/window_bench" ] || cmake --build "$build" --target window_bench >/dev/null 2>&1; then
  QT_QPA_PLATFORM=offscreen "$build/bench/window_bench" "$file" || true
fi
