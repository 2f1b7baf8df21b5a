#!/usr/bin/env bash
# Times `rivel-cli export-xml` against a plain mawk script that writes the same
# XML (records as child elements, one per line, CR LF ends) and against `cp` of
# the same file, in one hyperfine run, and prints the ratios.
#
#   bench/xml.sh FILE [RIVEL_CLI]
#
# FILE is a generated file (rivel-gen N > FILE). Outputs go to a temporary
# folder beside FILE (XML_OUT overrides it) and are removed afterwards; RUNS
# (default 3) sets the runs per command.
set -euo pipefail

file=${1:?usage: bench/xml.sh FILE [RIVEL_CLI]}
here=$(cd "$(dirname "$0")" && pwd)
cli=${2:-$here/../build/src/rivel-cli}
runs=${RUNS:-3}
[[ -x $cli ]] || { echo "no rivel-cli at $cli" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 2; }
command -v mawk >/dev/null || { echo "mawk is not installed" >&2; exit 2; }

out=$(mktemp -d "${XML_OUT:-$(dirname "$file")}/xml-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
json=$out/result.json

# The peer: split at commas, drop quotes, escape, "_" for an empty field, as many
# fields as the first record has. (It knows no quoted separators: the generated
# file has none.)
cat > "$out/peer.awk" <<'AWK'
BEGIN { FS = ","; ORS = "\r\n"
  print "<?xml version=\"1.0\" standalone=\"yes\"?>"
  print "<!-- Source File: " FILENAME " -->"
  print "<!-- Start of the body -->"
  print "<Document source=\"" ARGV[1] "\">" }
NR == 1 { n = NF }
{ print "   <Row"
  for (i = 1; i <= n; i++) {
    v = $i; gsub(/"/, "", v); gsub(/&/, "\\&amp;", v); gsub(/</, "\\&lt;", v); gsub(/>/, "\\&gt;", v)
    if (v == "") v = "_"
    print "      <Column" (i - 1) ">" v "</Column" (i - 1) ">"
  }
  print "   </Row>"; print "" }
END { print "</Document>"; print "<!-- End of the body -->" }
AWK

hyperfine --style basic --runs "$runs" --warmup 1 --export-json "$json" \
  --prepare "rm -f '$out/r.xml' '$out/m.xml' '$out/c.csv'; sync" \
  -n "cp" "cp '$file' '$out/c.csv'" \
  -n "rivel export-xml" "'$cli' export-xml '$file' -o '$out/r.xml'" \
  -n "mawk" "mawk -f '$out/peer.awk' '$file' > '$out/m.xml'" \
  -n "rivel export-xml --one-line --attributes" "'$cli' export-xml '$file' --one-line --attributes -o '$out/r.xml'" \
  >/dev/null

"$cli" export-xml "$file" -o "$out/r.xml"
mawk -f "$out/peer.awk" "$file" > "$out/m.xml"
python3 - "$json" "$file" "$out/r.xml" "$out/m.xml" <<'PY'
import json, os, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
size = os.path.getsize(sys.argv[2])
cp, r, m = results["cp"], results["rivel export-xml"], results["mawk"]
a = results["rivel export-xml --one-line --attributes"]
print(f"file: {sys.argv[2]} ({size / 1e6:.0f} MB), XML {os.path.getsize(sys.argv[3]) / 1e6:.0f} MB "
      f"(mawk's {os.path.getsize(sys.argv[4]) / 1e6:.0f} MB)")
print(f"cp:                     {cp:7.3f} s")
print(f"rivel-cli export-xml:   {r:7.3f} s = {r / cp:5.2f}x cp   rivel/mawk {r / m:5.2f}")
print(f"mawk peer:              {m:7.3f} s = {m / cp:5.2f}x cp")
print(f"one line, attributes:   {a:7.3f} s = {a / cp:5.2f}x cp")
print(f"faster than mawk: {'yes' if r < m else 'no'}   within 3x cp: {'yes' if r <= 3 * cp else 'no'}")
PY
