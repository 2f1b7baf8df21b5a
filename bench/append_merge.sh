#!/usr/bin/env bash
# Times append, merge and save-selection of rivel-cli against the plain tools
# that do the least the same job can do, in one hyperfine run, and prints the
# figures and their ratios.
#
#   bench/append_merge.sh FILE [RIVEL_CLI]
#
# FILE is a generated file (build/bench/rivel-gen N > FILE). RUNS (default 3)
# sets the runs per command; outputs go to a temporary folder beside FILE.
#   append as is    rivel-cli append FILE --add FILE              cat FILE FILE
#   append rewrite  rivel-cli append FILE --add THREE (3 fields)  awk padding THREE to FILE's count
#   merge           rivel-cli merge FILE --with FILE              paste -d, FILE FILE
#   save-selection  rivel-cli save-selection --columns 1,3        cut -d, -f1,3
# THREE (the first three fields of every line of FILE) is made before the timing.
# rivel-cli flushes what it writes (fsync), so the plain tools write through dd conv=fsync.
set -euo pipefail

file=${1:?usage: bench/append_merge.sh FILE [RIVEL_CLI]}
here=$(cd "$(dirname "$0")" && pwd)
cli=${2:-$here/../build/src/rivel-cli}
runs=${RUNS:-3}
[[ -x $cli ]] || { echo "no rivel-cli at $cli" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 2; }

out=$(mktemp -d "${BENCH_OUT:-$(dirname "$file")}/append-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
json=$out/result.json
three=$out/three.csv
cut -d, -f1-3 "$file" > "$three"
fields=$(head -1 "$file" | awk -F, '{print NF}')
flushed="dd of='$out/p.csv' bs=1M conv=fsync status=none"

hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$json" \
  --prepare "rm -f '$out/r.csv' '$out/p.csv'; sync" \
  -n "rivel append" "'$cli' append '$file' --add '$file' -o '$out/r.csv'" \
  -n "cat" "cat '$file' '$file' | $flushed" \
  -n "rivel append rewrite" "'$cli' append '$file' --add '$three' -o '$out/r.csv'" \
  -n "awk pad" "{ cat '$file'; awk -F, -v OFS=, '{ \$$fields = \$$fields; print }' '$three'; } | $flushed" \
  -n "rivel merge" "'$cli' merge '$file' --with '$file' -o '$out/r.csv'" \
  -n "paste" "paste -d, '$file' '$file' | $flushed" \
  -n "rivel save-selection" "'$cli' save-selection '$file' --columns 1,3 -o '$out/r.csv'" \
  -n "cut" "cut -d, -f1,3 '$file' | $flushed" >/dev/null

python3 - "$json" "$file" <<'PY'
import json, os, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"file: {sys.argv[2]} ({os.path.getsize(sys.argv[2]) / 1e6:.0f} MB)")
for ours, peer in [("rivel append", "cat"), ("rivel append rewrite", "awk pad"), ("rivel merge", "paste"),
                   ("rivel save-selection", "cut")]:
    a, b = results[ours], results[peer]
    print(f"{ours:22} {a:7.3f} s   {peer:7} {b:7.3f} s   ratio {a / b:.2f}")
PY
