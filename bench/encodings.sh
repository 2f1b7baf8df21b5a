#!/usr/bin/env bash
# Loading and saving a UTF-16 file against its UTF-8 twin, in one hyperfine run:
#
#   info of the UTF-16 file (loaded whole)      against info of the UTF-8 twin loaded whole
#                                               (--no-stream) and streamed
#   save of the UTF-16 file, unchanged          against cp + sync of the same file
#
#   bench/encodings.sh FILE [RIVEL_CLI]
#
# FILE is a UTF-8 file (a generated one: build/bench/rivel-gen N > FILE). Its
# UTF-16LE twin, with its byte-order mark, is made with iconv in a temporary
# folder beside FILE (ENCODINGS_OUT overrides it), removed afterwards. RUNS
# (default 3) sets the runs per command.
set -euo pipefail

file=${1:?usage: bench/encodings.sh FILE [RIVEL_CLI]}
here=$(cd "$(dirname "$0")" && pwd)
cli=${2:-$here/../build/src/rivel-cli}
runs=${RUNS:-3}
[[ -x $cli ]] || { echo "no rivel-cli at $cli" >&2; exit 2; }
for tool in hyperfine iconv; do
  command -v $tool >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

out=$(mktemp -d "${ENCODINGS_OUT:-$(dirname "$file")}/encodings-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
wide=$out/wide.csv
{ printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$file"; } > "$wide"
json=$out/result.json

hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$json" \
  --prepare "rm -f '$out'/s.csv '$out'/c.csv; sync" \
  -n "info utf-8" "'$cli' info --no-stream '$file'" \
  -n "info utf-8 streamed" "'$cli' info '$file'" \
  -n "info utf-16" "'$cli' info '$wide'" \
  -n "cp+sync utf-16" "cp '$wide' '$out/c.csv' && sync" \
  -n "save utf-16" "'$cli' save '$wide' --line-end unix -o '$out/s.csv'" \
  >/dev/null

python3 - "$json" "$file" "$wide" <<'EOF'
import json, os, sys
results = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
print(f"UTF-8 file: {os.path.getsize(sys.argv[2]) / 1e6:.0f} MB, its UTF-16 twin: {os.path.getsize(sys.argv[3]) / 1e6:.0f} MB")
for name, t in results.items():
    print(f"{name:16s} {t:7.3f} s")
print(f"load of UTF-16 / load of UTF-8: {results['info utf-16'] / results['info utf-8']:.2f}x (target 3x)")
print(f"save of UTF-16 / cp+sync:       {results['save utf-16'] / results['cp+sync utf-16']:.2f}x (target 3x)")
EOF
