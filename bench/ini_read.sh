#!/usr/bin/env bash
# Times reading settings files of many sections and of many keys in one
# section (rivel-cli info --ini reads one whole), for each CLI given, at two
# sizes: a reader that takes time in proportion to the file's size takes about
# five times as long for the larger, a quadratic one about 25 times.
#
#   bench/ini_read.sh CLI [CLI ...]      (e.g. a baseline build and this one)
set -euo pipefail
work=$(mktemp -d /work/benchdata/ini-read-XXXXXX)
trap 'rm -rf "$work"' EXIT
printf 'a,b\n' > "$work/f.csv"
for n in 20000 100000; do
    awk -v n=$n 'BEGIN { for (i = 0; i < n; i++) printf "[section%d]\nkey=%d\n", i, i }' > "$work/sections$n.ini"
    awk -v n=$n 'BEGIN { print "[colwidth]"; printf "count=%d\n", n; for (i = 0; i < n; i++) printf "width%d=%d\n", i, 100 + i % 50 }' > "$work/keys$n.ini"
done
ms() { local s=$(date +%s%N); "$@" > /dev/null; echo $(( ($(date +%s%N) - s) / 1000000 )); }
for kind in sections keys; do
    for n in 20000 100000; do
        for cli in "$@"; do
            # The larger file is read by a quadratic reader for minutes: skip it after a slow small one.
            echo "$cli $kind $n: $(timeout 120 bash -c "$(declare -f ms); ms $cli info --ini $work/$kind$n.ini $work/f.csv" || echo '>120000') ms"
        done
    done
done
