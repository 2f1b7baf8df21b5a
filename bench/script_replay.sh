#!/usr/bin/env bash
# Ten column commands run one by one, each reading the file the one before
# wrote (as sh runs a saved script), against `rivel-cli run` of the same ten
# lines: one load, the commands in memory, one save. One hyperfine run, the
# two interleaved; prints both and the ratio.
#
#   bench/script_replay.sh FILE [RIVEL_CLI]
#
# FILE is a generated file (build/bench/rivel-gen N > FILE). RUNS (default 3).
set -euo pipefail

file=${1:?usage: bench/script_replay.sh FILE [RIVEL_CLI]}
here=$(cd "$(dirname "$0")" && pwd)
cli=${2:-$here/../build/src/rivel-cli}
runs=${RUNS:-3}
[[ -x $cli ]] || { echo "no rivel-cli at $cli" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 2; }

out=$(mktemp -d "${SCRIPT_OUT:-$(dirname "$file")}/script-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
script=$out/ten.sh
cat > "$script" <<'LINES'
#!/bin/sh
set -e
FILE=${1:-'data.csv'}
rivel-cli edit-column "$FILE" --column 3 --value X -o "$FILE"
rivel-cli add-column "$FILE" --value x -o "$FILE"
rivel-cli move-column "$FILE" --from 1 --to 5 -o "$FILE"
rivel-cli join-columns "$FILE" --first 2 --second 3 --text - -o "$FILE"
rivel-cli prefix "$FILE" --column 4 --value '>' -o "$FILE"
rivel-cli suffix "$FILE" --column 5 --value '<' -o "$FILE"
rivel-cli copy-column "$FILE" --from 1 --to 2 -o "$FILE"
rivel-cli split-at-text "$FILE" --column 6 --text ' ' -o "$FILE"
rivel-cli delete-columns "$FILE" --columns 7 -o "$FILE"
rivel-cli trim "$FILE" -o "$FILE"
LINES
bin=$(dirname "$cli")
hyperfine --style basic --runs "$runs" --export-json "$out/result.json" \
  --prepare "rm -f '$out/one.csv' '$out/run.csv'; cp '$file' '$out/one.csv'; sync" \
  -n "one by one" "PATH='$bin':\$PATH sh '$script' '$out/one.csv'" \
  -n "rivel-cli run" "'$cli' run '$script' '$file' -o '$out/run.csv'" \
  >/dev/null
# hyperfine's prepare reset one.csv before the last run of the other command: both once more.
cp "$file" "$out/one.csv"
PATH="$bin:$PATH" sh "$script" "$out/one.csv" 2>/dev/null
"$cli" run "$script" "$file" -o "$out/run.csv" 2>/dev/null
cmp "$out/one.csv" "$out/run.csv" && echo "outputs are the same bytes"
python3 - "$out/result.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
one, run = r["one by one"], r["rivel-cli run"]
print(f"ten commands one by one: {one:.2f} s")
print(f"rivel-cli run:           {run:.2f} s  ({one / run:.2f}x faster)")
PY
