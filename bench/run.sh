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
size=$(stat -L -c %s "$file")
echo "file: $file ($size bytes, $records records)"
cat "$file" > /dev/null  # into the page cache, like every run after the first

# Each figure is its own hyperfine run. Before every timed run the output of
# the one before is removed and the disk brought up to date, so no run pays
# for another's writeback.
measure() {  # NAME COMMAND [OUTPUT]
  local prepare="sync"
  [ -n "${3:-}" ] && prepare="rm -f $3; sync"
  hyperfine -N -w 1 -r "${RUNS:-5}" --prepare "$prepare" --export-json "$dir/$1.json" -n "$1" "$2" >/dev/null
}
measure wc "wc -l $file"
measure cp "cp $file $dir/x.csv" "$dir/x.csv"
measure cp+sync "sh -c 'cp $file $dir/x.csv && sync $dir/x.csv'" "$dir/x.csv"
measure info "$cli info $file"
measure save "$cli save $file -o $dir/y.csv" "$dir/y.csv"
measure convert "$cli save $file --to-sep ; -o $dir/z.csv" "$dir/z.csv"
rm -f "$dir/x.csv" "$dir/y.csv" "$dir/z.csv"

peak_kb=$(/usr/bin/time -f %M "$cli" info "$file" 2>&1 >/dev/null | tail -1)

python3 - "$dir" "$size" "$records" "$peak_kb" <<'PY'
import json, sys
folder, size, records, peak_kb = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
runs = {n: json.load(open(f"{folder}/{n}.json"))["results"][0] for n in
        ("wc", "cp", "cp+sync", "info", "save", "convert")}
t = {k: v["mean"] for k, v in runs.items()}
lo = {k: v["min"] for k, v in runs.items()}
# The mean, and the fastest run: on a virtual machine the first touch of fresh
# memory can cost seconds while the host backs it, which the mean carries.
def row(name, base, target):
    print(f"{name:8} mean {t[name]*1000:6.0f} ms ±{runs[name]['stddev']*1000:5.0f} = {t[name]/t[base]:5.2f}x {base:8}"
          f"  fastest {lo[name]*1000:6.0f} ms = {lo[name]/lo[base]:5.2f}x  (target {target})")
for base in ("wc", "cp", "cp+sync"):
    print(f"{base:8} mean {t[base]*1000:6.0f} ms ±{runs[base]['stddev']*1000:5.0f}  fastest {lo[base]*1000:6.0f} ms")
row("info", "wc", "2x")
row("save", "cp", "2x")
row("save", "cp+sync", "- : a save flushes to disk")
row("convert", "wc", "4x")
row("convert", "cp+sync", "- : the write alone")
limit = size + 24 * records
print(f"peak memory of info: {peak_kb*1024/1e6:.0f} MB; file + 24 B/record = {limit/1e6:.0f} MB "
      f"({peak_kb*1024/limit:.2f} of the limit)")
PY

# The other benchmarks, where they exist (ENGINE_ONLY=1 skips them).
[ -n "${ENGINE_ONLY:-}" ] && exit 0
[ -x "$here/bench/columns.sh" ] && "$here/bench/columns.sh" "$file" "$cli" || true
if [ -x "$build/bench/window_bench" ] || cmake --build "$build" --target window_bench >/dev/null 2>&1; then
  QT_QPA_PLATFORM=offscreen "$build/bench/window_bench" "$file" || true
fi
