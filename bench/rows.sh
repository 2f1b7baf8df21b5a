#!/usr/bin/env bash
# Times the row commands of rivel-cli against the plain tools that do the same
# jobs, in one hyperfine run (interleaved by hyperfine's order), and prints the
# figures, the ratios and the sort's peak memory.
#
#   bench/rows.sh FILE [RIVEL_CLI]
#
# FILE is a generated file (build/bench/rivel-gen N > FILE). RUNS (default 3)
# sets the runs per command; outputs go to a temporary folder beside FILE.
#   sort     rivel-cli sort --column 3      LC_ALL=C sort -t, -k3,3 -s (every core)
#   dedupe   rivel-cli dedupe (whole line)  awk '!seen[$0]++'
#   filter   rivel-cli filter --text T      rg -F T (the same lines written)
#   find     rivel-cli find --text T        grep -c T (into a file: GNU grep stops at
#                                           the first match when it writes to /dev/null)
# filter and find stream the file; their --no-stream runs (the whole file loaded
# first) are timed too. JOBS (default "sort dedupe filter find") picks the jobs.
# DuckDB is timed too when the duckdb command is installed, or when DUCKDB names
# a command that runs one SQL statement given as its argument (such as a small
# script over DuckDB's Node package).
set -euo pipefail

file=${1:?usage: bench/rows.sh FILE [RIVEL_CLI]}
here=$(cd "$(dirname "$0")" && pwd)
cli=${2:-$here/../build/src/rivel-cli}
runs=${RUNS:-3}
text=${TEXT:-notes on papa}
[[ -x $cli ]] || { echo "no rivel-cli at $cli" >&2; exit 2; }
for tool in hyperfine rg; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

out=$(mktemp -d "${ROWS_OUT:-$(dirname "$file")}/rows-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
json=$out/result.json
cores=$(nproc)

duck=()
sql=${DUCKDB:-}
[[ -z $sql ]] && command -v duckdb >/dev/null && sql="duckdb -c"
if [[ -n $sql ]]; then
  rd="read_csv('$file', header=false, all_varchar=true, null_padding=true)"
  duck=(-n "duckdb sort" "$sql \"COPY (SELECT * FROM $rd ORDER BY column02) TO '$out/d.csv' (HEADER false)\""
        -n "duckdb dedupe" "$sql \"COPY (SELECT DISTINCT * FROM $rd) TO '$out/d.csv' (HEADER false)\"")
fi

jobs=" ${JOBS:-sort dedupe filter find} "
timed=()
[[ $jobs == *" sort "* ]] && timed+=(
  -n "rivel sort" "'$cli' sort --column 3 '$file' -o '$out/r.csv'"
  -n "gnu sort" "LC_ALL=C sort -t, -k3,3 -s --parallel=$cores -S 50% '$file' > '$out/p.csv'")
[[ $jobs == *" dedupe "* ]] && timed+=(
  -n "rivel dedupe" "'$cli' dedupe '$file' -o '$out/r.csv'"
  -n "awk dedupe" "awk '!seen[\$0]++' '$file' > '$out/p.csv'")
[[ $jobs == *" filter "* ]] && timed+=(
  -n "rivel filter" "'$cli' filter --case-sensitive --text '$text' '$file' -o '$out/r.csv'"
  -n "rivel filter, loaded" "'$cli' filter --no-stream --case-sensitive --text '$text' '$file' -o '$out/r.csv'"
  -n "rg filter" "rg -F '$text' '$file' > '$out/p.csv'")
[[ $jobs == *" find "* ]] && timed+=(
  -n "rivel find" "'$cli' find --case-sensitive --text '$text' '$file' > '$out/r.csv'"
  -n "rivel find, loaded" "'$cli' find --no-stream --case-sensitive --text '$text' '$file' > '$out/r.csv'"
  -n "grep -c" "grep -c -F '$text' '$file' > '$out/p.csv'")
[[ $jobs == *" sort "* || $jobs == *" dedupe "* ]] && timed+=("${duck[@]}")

hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$json" \
  --prepare "rm -f '$out/r.csv' '$out/p.csv' '$out/d.csv'; sync" \
  "${timed[@]}" >/dev/null

# The sort's peak memory, and the program's own before it reads anything (its
# code and libraries), which is no memory of the sort.
peak=0 idle=0
if [[ $jobs == *" sort "* ]]; then
  peak=$( { /usr/bin/time -f %M "$cli" sort --column 3 "$file" -o "$out/r.csv" >/dev/null; } 2>&1 | tail -1)
  idle=$( { /usr/bin/time -f %M "$cli" --help >/dev/null; } 2>&1 | tail -1)
fi
records=$(wc -l < "$file")

python3 - "$json" "$file" "$peak" "$records" "$idle" <<'PY'
import json, os, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
size, peak_kb, records = os.path.getsize(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
print(f"file: {sys.argv[2]} ({size / 1e6:.0f} MB, {records} records)")
def line(job, ours, *peers):
    if ours not in results:
        return
    r = results[ours]
    parts = [f"{job:7} {ours} {r:7.3f} s"]
    for p in peers:
        if p in results:
            parts.append(f"{p} {results[p]:7.3f} s (ratio {r / results[p]:.2f})")
    print("   ".join(parts))
line("sort", "rivel sort", "gnu sort", "duckdb sort")
line("dedupe", "rivel dedupe", "awk dedupe", "duckdb dedupe")
line("filter", "rivel filter", "rg filter", "rivel filter, loaded")
line("filter", "rivel filter, loaded", "rg filter")
line("find", "rivel find", "grep -c", "rivel find, loaded")
line("find", "rivel find, loaded", "grep -c")
limit = size + 40 * records
idle_kb = int(sys.argv[5])
if peak_kb:
    sort_kb = peak_kb - idle_kb
    print(f"peak memory of rivel sort: {peak_kb / 1024:.0f} MiB, {sort_kb / 1024:.0f} MiB above the program's own"
          f" {idle_kb / 1024:.0f} MiB; file + 40 B a record = {limit / 2**20:.0f} MiB (ratio {sort_kb * 1024 / limit:.2f})")
PY
