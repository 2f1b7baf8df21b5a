#!/usr/bin/env bash
# Times the cell commands of rivel-cli against the fastest plain tools doing
# the same job, in one hyperfine run, and prints the figures and the ratios:
#
#   replace        against sed s/a/b/g
#   prefix, proper --case upper, add-zeros
#                  against Miller put and mawk (the faster of the two counts)
#   proper --case words
#                  against mawk toupper($0) (the floor of a case change) and
#                  Miller capitalize(tolower) per field (the nearest it has)
#   save-fixed     (measured widths, and given --widths) against cp, and cp
#                  followed by sync (a written file is synced)
#
#   bench/cells.sh FILE [RIVEL_CLI]
#
# BEFORE=OTHER_RIVEL_CLI times proper (upper, words) and save-fixed (both) with
# that build too, in the same run, and prints the ratios (a change against its base).
#
# FILE is a generated file (build/bench/rivel-gen N > FILE). The outputs go to a
# temporary folder beside FILE (CELLS_OUT overrides it) and are removed
# afterwards. RUNS (default 3) sets the runs per command. mawk splits at every
# comma (it knows no quotes), so its outputs differ on quoted fields: it is timed
# as the floor of a field rewrite, not as an equal.
#
#   bench/cells.sh --fixed FILE [RIVEL_CLI]
#
# times save-fixed alone in interleaved rounds (ROUNDS, default 5): each round
# runs cp+sync, then save-fixed measured (BEFORE's, then RIVEL_CLI's), then the
# same with --widths, and prints for each the median wall, user and system
# times and the median of its ratios to the cp+sync of the same round.
set -euo pipefail

fixed=0
if [[ ${1:-} == --fixed ]]; then
  fixed=1
  shift
fi
file=${1:?usage: bench/cells.sh [--fixed] FILE [RIVEL_CLI]}
here=$(cd "$(dirname "$0")" && pwd)
cli=${2:-$here/../build/src/rivel-cli}
runs=${RUNS:-3}
[[ -x $cli ]] || { echo "no rivel-cli at $cli" >&2; exit 2; }
widths=8,20,12,8,10,12,10,10,10,10,30

if ((fixed)); then
  [[ -z ${BEFORE:-} || -x $BEFORE ]] || { echo "no rivel-cli at $BEFORE" >&2; exit 2; }
  out=$(mktemp -d "${CELLS_OUT:-$(dirname "$file")}/cells-bench.XXXXXX")
  trap 'rm -rf "$out"' EXIT
  names=("cp+sync") commands=("cp '$file' '$out/c.csv' && sync")
  for how in measured widths; do
    option=
    [[ $how == widths ]] && option="--widths $widths"
    for who in ${BEFORE:+before} now; do
      bin=$cli
      [[ $who == before ]] && bin=$BEFORE
      names+=("$who $how")
      commands+=("'$bin' save-fixed '$file' $option -o '$out/f.txt' 2>/dev/null")
    done
  done
  for ((round = 1; round <= ${ROUNDS:-5}; round++)); do
    for j in "${!names[@]}"; do
      rm -f "$out"/*.csv "$out"/*.txt
      sync
      /usr/bin/time -o "$out/time" -f "%e %U %S" bash -c "${commands[j]}" || true
      echo "$round|${names[j]}|$(tail -n 1 "$out/time")" >>"$out/times"
    done
  done
  python3 - "$out/times" "$file" <<'EOF'
import os, statistics, sys
runs = {}
for line in open(sys.argv[1]):
    round, job, t = line.strip().split("|")
    runs.setdefault(job, {})[round] = tuple(map(float, t.split()))
base = runs["cp+sync"]
print(f"file: {sys.argv[2]} ({os.path.getsize(sys.argv[2]) / 1e6:.0f} MB), {len(base)} interleaved rounds, "
      f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
for job, r in runs.items():
    wall, user, system = (statistics.median(v[i] for v in r.values()) for i in range(3))
    ratio = statistics.median(r[k][0] / base[k][0] for k in r)
    print(f"{job:16} wall {wall:6.2f} s   user {user:5.2f} s   sys {system:5.2f} s   x cp+sync {ratio:5.2f}"
          f"   rounds: {' '.join(f'{r[k][0]:.2f}' for k in sorted(r, key=int))}")
EOF
  exit 0
fi
for tool in hyperfine mlr mawk; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

out=$(mktemp -d "${CELLS_OUT:-$(dirname "$file")}/cells-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
json=$out/result.json
before=()
if [[ -n ${BEFORE:-} ]]; then
  [[ -x $BEFORE ]] || { echo "no rivel-cli at $BEFORE" >&2; exit 2; }
  before=(-n "before proper" "'$BEFORE' proper '$file' --case upper -o '$out/r.csv'"
          -n "before words" "'$BEFORE' proper '$file' --case words -o '$out/r.csv'"
          -n "before save-fixed" "'$BEFORE' save-fixed '$file' -o '$out/f.txt'"
          -n "before save-fixed widths" "'$BEFORE' save-fixed '$file' --widths $widths -o '$out/f.txt'")
fi
m="mlr --csv --implicit-csv-header --headerless-csv-output --allow-ragged-csv-input"
a="mawk -F, -v OFS=,"

hyperfine --style basic --runs "$runs" --export-json "$json" \
  --prepare "rm -f '$out'/*.csv '$out'/*.txt; sync" \
  -n "cp" "cp '$file' '$out/c.csv'" \
  -n "cp+sync" "cp '$file' '$out/c.csv' && sync" \
  -n "rivel replace" "'$cli' replace '$file' --search a --replace b --case-sensitive -o '$out/r.csv'" \
  -n "sed replace" "sed s/a/b/g '$file' > '$out/s.csv'" \
  -n "rivel prefix" "'$cli' prefix '$file' --column 2 --value X- -o '$out/r.csv'" \
  -n "mlr prefix" "$m put '\$2 = \"X-\" . \$2' '$file' > '$out/m.csv'" \
  -n "mawk prefix" "$a '{ \$2 = \"X-\" \$2; print }' '$file' > '$out/a.csv'" \
  -n "rivel proper" "'$cli' proper '$file' --case upper -o '$out/r.csv'" \
  -n "mlr proper" "$m put 'for (k, v in \$*) { \$[k] = toupper(v) }' '$file' > '$out/m.csv'" \
  -n "mawk proper" "mawk '{ print toupper(\$0) }' '$file' > '$out/a.csv'" \
  -n "rivel add-zeros" "'$cli' add-zeros '$file' --width 8 --columns 4 -o '$out/r.csv'" \
  -n "mlr add-zeros" "$m put '\$4 = fmtnum(\$4, \"%08d\")' '$file' > '$out/m.csv'" \
  -n "mawk add-zeros" "$a '{ \$4 = sprintf(\"%08s\", \$4); gsub(/ /, \"0\", \$4); print }' '$file' > '$out/a.csv'" \
  -n "rivel words" "'$cli' proper '$file' --case words -o '$out/r.csv'" \
  -n "mlr words" "$m put 'for (k, v in \$*) { \$[k] = capitalize(tolower(v)) }' '$file' > '$out/m.csv'" \
  -n "mawk words" "mawk '{ print toupper(\$0) }' '$file' > '$out/a.csv'" \
  -n "rivel save-fixed" "'$cli' save-fixed '$file' -o '$out/f.txt'" \
  -n "rivel save-fixed widths" "'$cli' save-fixed '$file' --widths $widths -o '$out/f.txt'" \
  "${before[@]}" >/dev/null

python3 - "$json" "$file" <<'EOF'
import json, os, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
size = os.path.getsize(sys.argv[2])
print(f"file: {sys.argv[2]} ({size / 1e6:.0f} MB)")
cp, cps = results["cp"], results["cp+sync"]
print(f"cp: {cp:.3f} s   cp+sync: {cps:.3f} s")
def line(job, peers):
    r = results["rivel " + job]
    best = min(peers, key=lambda p: results[p])
    text = "   ".join(f"{p} {results[p]:7.3f} s" for p in peers)
    print(f"{job:10} rivel {r:7.3f} s   {text}   rivel/fastest peer {r / results[best]:5.2f}"
          f"   faster than every peer: {'yes' if r < results[best] else 'no'}   x cp+sync {r / cps:5.2f}")
line("replace", ["sed replace"])
for job in ["prefix", "proper", "add-zeros", "words"]:
    line(job, ["mlr " + job, "mawk " + job])
for job in ["save-fixed", "save-fixed widths"]:
    r = results["rivel " + job]
    print(f"{job} rivel {r:7.3f} s   = {r / cp:5.2f}x cp   {r / cps:5.2f}x cp+sync   within 2x of cp+sync: "
          f"{'yes' if r <= 2 * cps else 'no'}")
for job in ["proper", "words", "save-fixed", "save-fixed widths"]:
    if "before " + job in results:
        b, r = results["before " + job], results["rivel " + job]
        print(f"{job}: before {b:7.3f} s   now {r:7.3f} s   now/before {r / b:5.2f}   before x cp+sync {b / cps:5.2f}")
EOF
