#!/usr/bin/env bash
# Times the column commands of rivel-cli against `wc -l` and Miller doing the
# same jobs, in one hyperfine run, and prints the figures and the ratios.
#
#   bench/columns.sh FILE [RIVEL_CLI]
#
# FILE is a generated file (build/bench/rivel-gen N > FILE): ten or eleven
# fields a record, some short rows, no header. The outputs go to a temporary
# folder beside FILE (COLUMNS_OUT overrides it) and are removed afterwards.
# RUNS (default 3) sets the runs per command. "rivel save" (load and write
# without an operation) is timed too: it is the floor under every command.
set -euo pipefail

file=${1:?usage: bench/columns.sh FILE [RIVEL_CLI]}
here=$(cd "$(dirname "$0")" && pwd)
cli=${2:-$here/../build/src/rivel-cli}
runs=${RUNS:-3}
[[ -x $cli ]] || { echo "no rivel-cli at $cli" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 2; }
command -v mlr >/dev/null || { echo "mlr is not installed" >&2; exit 2; }

out=$(mktemp -d "${COLUMNS_OUT:-$(dirname "$file")}/columns-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
json=$out/result.json

# Miller reads the file as headerless, ragged CSV, fields named 1, 2, ...
mlr_csv=(mlr --csv --implicit-csv-header --headerless-csv-output --allow-ragged-csv-input)
m="${mlr_csv[*]}"

hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$json" \
  --prepare "rm -f '$out/r.csv' '$out/m.csv'; sync" \
  -n "wc -l" "wc -l '$file'" \
  -n "rivel save" "'$cli' save '$file' -o '$out/r.csv'" \
  -n "rivel edit-column" "'$cli' edit-column '$file' --column 3 --value X -o '$out/r.csv'" \
  -n "mlr edit-column" "$m put '\$3 = \"X\"' '$file' > '$out/m.csv'" \
  -n "rivel join-columns" "'$cli' join-columns '$file' --first 2 --second 3 --text - -o '$out/r.csv'" \
  -n "mlr join-columns" "$m put '\$2 = \$2 . \"-\" . \$3' then cut -x -f 3 '$file' > '$out/m.csv'" \
  -n "rivel move-column" "'$cli' move-column '$file' --from 1 --to 11 -o '$out/r.csv'" \
  -n "mlr move-column" "$m reorder -e -f 1 '$file' > '$out/m.csv'" \
  -n "rivel split-at-text" "'$cli' split-at-text '$file' --column 2 --text ' ' -o '$out/r.csv'" \
  -n "mlr split-at-text" "$m nest --explode --values --across-fields -f 2 --nested-fs space '$file' > '$out/m.csv'" \
  -n "rivel add-column" "'$cli' add-column '$file' --value x -o '$out/r.csv'" \
  -n "mlr add-column" "$m put '\$12 = \"x\"' '$file' > '$out/m.csv'" \
  >/dev/null

python3 - "$json" "$file" <<'EOF'
import json, os, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
size = os.path.getsize(sys.argv[2])
wc = results["wc -l"]
print(f"file: {sys.argv[2]} ({size / 1e6:.0f} MB)")
print(f"wc -l: {wc:.3f} s ({size / wc / 1e9:.2f} GB/s)")
floor = results["rivel save"]
print(f"rivel-cli save (load and write, no operation): {floor:.3f} s = {floor / wc:.1f}x wc -l")
for job in ["edit-column", "join-columns", "move-column", "split-at-text", "add-column"]:
    r, m = results["rivel " + job], results["mlr " + job]
    within = "yes" if r <= 5 * wc else "no"
    faster = "yes" if r < m else "no"
    print(f"{job:14} rivel {r:7.3f} s = {r / wc:5.1f}x wc -l   mlr {m:7.3f} s = {m / wc:6.1f}x wc -l"
          f"   rivel/mlr {r / m:5.2f}   within 5x wc -l: {within:3}   faster than mlr: {faster}")
EOF
