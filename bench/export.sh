#!/usr/bin/env bash
# Times `rivel-cli export` against a peer for each of three formats, in one
# hyperfine run with the commands interleaved, and prints the ratios:
#   --to xlsx    Python's openpyxl in write-only mode (DuckDB's spreadsheet
#                export too, when a duckdb command is installed)
#   --to sqlite  sqlite3 .import
#   --to dbf     a plain shapelib loop (bench/dbf_loop)
#
#   bench/export.sh FILE [BUILD_DIR]
#
# FILE is a generated file (rivel-gen N > FILE); its first line is taken as the
# captions by everyone. RUNS (default 1) sets the runs per command.
set -euo pipefail

file=${1:?usage: bench/export.sh FILE [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
build=${2:-$here/../build}
cli=$build/src/rivel-cli
loop=$build/bench/dbf_loop
runs=${RUNS:-1}
[[ -x $cli && -x $loop ]] || { echo "build rivel-cli and dbf_loop in $build first" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 2; }

out=$(mktemp -d "$(dirname "$file")/export-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
json=$out/result.json

cat > "$out/openpyxl_write.py" <<'PY'
import csv, sys
import openpyxl
book = openpyxl.Workbook(write_only=True)
sheet = book.create_sheet("Sheet1")
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    for row in csv.reader(f):
        sheet.append(row)
book.save(sys.argv[2])
PY

commands=(
    -n "rivel xlsx" "$cli export --captions --to xlsx $file -o $out/r.xlsx"
    -n "openpyxl write-only" "/usr/bin/python3 $out/openpyxl_write.py $file $out/p.xlsx"
    -n "rivel sqlite" "rm -f $out/r.sqlite; $cli export --captions --to sqlite $file -o $out/r.sqlite"
    -n "sqlite3 .import" "rm -f $out/p.sqlite; sqlite3 $out/p.sqlite '.mode csv' '.import $file table_001'"
    -n "rivel dbf" "$cli export --captions --to dbf $file -o $out/r.dbf"
    -n "shapelib loop" "$loop $file $out/p.dbf"
)
if command -v duckdb >/dev/null; then
    commands+=(-n "duckdb xlsx" "duckdb -c \"INSTALL spatial; LOAD spatial; COPY (SELECT * FROM read_csv_auto('$file')) TO '$out/d.xlsx' WITH (FORMAT GDAL, DRIVER 'xlsx')\"")
fi
hyperfine --runs "$runs" --style basic --export-json "$json" "${commands[@]}" >&2

/usr/bin/python3 - "$json" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
print("| format | rivel-cli | peer | peer time | rivel / peer |")
print("|---|---|---|---|---|")
for subject, peers in (("rivel xlsx", ["openpyxl write-only", "duckdb xlsx"]),
                       ("rivel sqlite", ["sqlite3 .import"]),
                       ("rivel dbf", ["shapelib loop"])):
    for peer in peers:
        if peer in results:
            print("| %s | %.2f s | %s | %.2f s | %.2f |" % (subject.split()[1], results[subject], peer,
                                                         results[peer], results[subject] / results[peer]))
PY
