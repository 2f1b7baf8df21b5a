#!/usr/bin/env bash
# Times rivel-cli's jobs on one file in interleaved rounds, each round with its
# own baselines (`wc -l` and `cp` + `sync`), and prints per job the median
# time, the median of its ratios to the baselines of the same round, and its
# peak memory. Streaming jobs run twice: streamed, and from the loaded
# document (--no-stream). Miller (and DuckDB) run the same jobs when installed.
#
#   bench/jobs.sh FILE [RIVEL_CLI]      (ROUNDS, default 5; NO_PEERS=1 skips Miller and DuckDB)
#
# BEFORE=OTHER_RIVEL_CLI runs every rivel-cli job a second time with that
# program in the same rounds ("... (before)"), to compare two builds;
# ONLY=REGEX keeps the jobs whose names match, peers too (the baselines always run).
# The cell jobs (replace, prefix, proper upper, add-zeros) run beside sed and
# mawk doing the same (left out with NO_PEERS=1).
#
# Outputs go to a temporary folder beside FILE and are removed afterwards.
set -euo pipefail
file=${1:?usage: bench/jobs.sh FILE [RIVEL_CLI]}
here=$(cd "$(dirname "$0")" && pwd)
cli=${2:-$here/../build/src/rivel-cli}
rounds=${ROUNDS:-5}
[[ -x $cli ]] || { echo "no rivel-cli at $cli" >&2; exit 2; }
out=$(mktemp -d "$(dirname "$file")/jobs-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
results=$out/results.tsv

jobs=(
  "wc -l|wc -l '$file'"
  "cp+sync|cp '$file' '$out/o.csv' && sync '$out/o.csv'"
  "info|'$cli' info '$file'"
  "save unchanged|'$cli' save '$file' -o '$out/o.csv'"
  "save unchanged, document|'$cli' save '$file' --no-stream -o '$out/o.csv'"
  "save --to-sep ;|'$cli' save '$file' --to-sep ';' -o '$out/o.csv'"
  "save --to-sep ;, document|'$cli' save '$file' --to-sep ';' --no-stream -o '$out/o.csv'"
  "edit-column|'$cli' edit-column '$file' --column 3 --value X -o '$out/o.csv'"
  "edit-column, document|'$cli' edit-column '$file' --column 3 --value X --no-stream -o '$out/o.csv'"
  "move-column|'$cli' move-column '$file' --from 1 --to 11 -o '$out/o.csv'"
  "move-column, document|'$cli' move-column '$file' --from 1 --to 11 --no-stream -o '$out/o.csv'"
  "replace|'$cli' replace '$file' --search a --replace b --case-sensitive -o '$out/o.csv'"
  "prefix|'$cli' prefix '$file' --column 2 --value X- -o '$out/o.csv'"
  "proper upper|'$cli' proper '$file' --case upper -o '$out/o.csv'"
  "add-zeros|'$cli' add-zeros '$file' --width 8 --columns 4 -o '$out/o.csv'"
)
# The plain tools doing the cell jobs (as bench/cells.sh has them; mawk splits at
# every comma, so it is the floor of a field rewrite, not an equal).
if [[ -z ${NO_PEERS:-} ]]; then
  command -v sed >/dev/null && jobs+=("sed replace|sed s/a/b/g '$file' > '$out/o.csv'")
  if command -v mawk >/dev/null; then
    a="mawk -F, -v OFS=,"
    jobs+=("mawk prefix|$a '{ \$2 = \"X-\" \$2; print }' '$file' > '$out/o.csv'"
           "mawk proper upper|mawk '{ print toupper(\$0) }' '$file' > '$out/o.csv'"
           "mawk add-zeros|$a '{ \$4 = sprintf(\"%08s\", \$4); gsub(/ /, \"0\", \$4); print }' '$file' > '$out/o.csv'")
  fi
fi
if [[ -n ${BEFORE:-} ]]; then
  [[ -x $BEFORE ]] || { echo "no rivel-cli at $BEFORE" >&2; exit 2; }
  for job in "${jobs[@]}"; do
    [[ $job == *"'$cli'"* ]] && jobs+=("${job%%|*} (before)|${job#*|}") && jobs[-1]=${jobs[-1]//"'$cli'"/"'$BEFORE'"}
  done
fi
if [[ -z ${NO_PEERS:-} ]] && command -v mlr >/dev/null; then
  m="mlr --csv --implicit-csv-header --headerless-csv-output --allow-ragged-csv-input"
  jobs+=("mlr --ofs ;|$m --ofs ';' cat '$file' > '$out/o.csv'"
         "mlr edit-column|$m put '\$3 = \"X\"' '$file' > '$out/o.csv'")
fi
if [[ -z ${NO_PEERS:-} ]] && command -v duckdb >/dev/null; then
  jobs+=("duckdb --to-sep ;|duckdb -c \"COPY (SELECT * FROM read_csv('$file', header=false)) TO '$out/o.csv' (DELIMITER ';', HEADER false)\"")
fi

if [[ -n ${ONLY:-} ]]; then
  kept=()
  for job in "${jobs[@]}"; do
    name=${job%%|*}
    [[ $name == "wc -l" || $name == "cp+sync" || $name =~ $ONLY ]] && kept+=("$job")
  done
  jobs=("${kept[@]}")
fi
cat "$file" > /dev/null  # into the page cache
for ((r = 1; r <= rounds; r++)); do
  for job in "${jobs[@]}"; do
    name=${job%%|*} command=${job#*|}
    rm -f "$out/o.csv"; sync
    /usr/bin/time -f "%e %M" -o "$out/time" sh -c "$command" > /dev/null 2>&1
    printf '%s\t%s\t%s\n' "$r" "$name" "$(cat "$out/time")" >> "$results"
  done
done

python3 - "$results" "$file" <<'PY'
import collections, statistics, sys, os
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1])]
t = collections.defaultdict(dict); mem = collections.defaultdict(list)
for rnd, name, figures in rows:
    secs, kb = figures.split()
    t[name][rnd] = float(secs); mem[name].append(int(kb))
print(f"{sys.argv[2]}: {os.path.getsize(sys.argv[2]) / 1e6:.0f} MB, {len(t['wc -l'])} interleaved rounds "
      f"(load average {os.getloadavg()[0]:.1f} at the end)")
print(f"{'job':28} {'median':>9} {'x cp+sync':>10} {'x wc -l':>8} {'peak MB':>8}")
for name in t:
    rel = lambda base: statistics.median(t[name][r] / max(t[base][r], 1e-3) for r in t[name])
    print(f"{name:28} {statistics.median(t[name].values()):8.2f}s {rel('cp+sync'):10.2f} {rel('wc -l'):8.1f} "
          f"{max(mem[name]) / 1024:8.0f}")
PY
