#!/usr/bin/env bash
# Kills `rivel-cli save` of a large file at random moments and counts what the
# kills cost: files lost (the file is missing or holds neither the old nor the
# new content whole) and temporary files left beside it.
#
#   bench/save_kill.sh [RUNS] [CLI ...]
#
# RUNS defaults to 300. Each CLI given (default build/src/rivel-cli) is run in
# turn, kill by kill, so a baseline and the subject share the machine's load.
# The file is SOURCE (default /work/benchdata/gen_1m.csv, about 100 MB), copied
# into a folder of its own under /work/benchdata that is removed at the end.
# Every save flips the file between LF and CR LF line ends, so each kill falls
# into a save that really changes the file.
set -euo pipefail
runs=${1:-300}
shift || true
clis=("$@")
[ ${#clis[@]} -eq 0 ] && clis=(build/src/rivel-cli)
source=${SOURCE:-/work/benchdata/gen_1m.csv}
work=$(mktemp -d /work/benchdata/save-kill-XXXXXX)
trap 'rm -rf "$work"' EXIT

"${clis[0]}" save "$source" --line-end unix -o "$work/lf.ref"
"${clis[0]}" save "$source" -o "$work/crlf.ref"
lf=$(cksum < "$work/lf.ref" | cut -d' ' -f1)
crlf=$(cksum < "$work/crlf.ref" | cut -d' ' -f1)
rm -f "$work"/*.ref

declare -A lost left leftRuns duration
for k in "${!clis[@]}"; do
    mkdir "$work/$k"
    cp "$source" "$work/$k/f.csv"
    "${clis[$k]}" save "$work/$k/f.csv" --line-end unix -o "$work/$k/f.csv"
    # One whole save, timed, sets the range of the kill moments.
    start=$(date +%s%N)
    "${clis[$k]}" save "$work/$k/f.csv" --backups 1 -o "$work/$k/f.csv"
    duration[$k]=$(( ($(date +%s%N) - start) / 1000000 ))
    lost[$k]=0 left[$k]=0 leftRuns[$k]=0
done

for ((i = 1; i <= runs; i++)); do
    for k in "${!clis[@]}"; do
        d="$work/$k"
        ending=normal
        [ $((i % 2)) -eq 0 ] && ending=unix
        "${clis[$k]}" save "$d/f.csv" --backups 1 --line-end $ending -o "$d/f.csv" 2>/dev/null &
        pid=$!
        ms=$(( RANDOM * 32768 + RANDOM ))
        ms=$(( ms % (duration[$k] * 11 / 10 + 1) ))
        sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
        kill -9 $pid 2>/dev/null || true
        wait $pid 2>/dev/null || true
        sum=$( [ -f "$d/f.csv" ] && cksum < "$d/f.csv" | cut -d' ' -f1 || echo none)
        if [ "$sum" != "$lf" ] && [ "$sum" != "$crlf" ]; then
            lost[$k]=$((lost[$k] + 1))
            cp "$source" "$d/f.csv"  # start the next run from a whole file
        fi
        temps=$(find "$d" -maxdepth 1 -name '.rivel-save-*' | wc -l)
        if [ "$temps" -gt 0 ]; then
            left[$k]=$((left[$k] + temps))
            leftRuns[$k]=$((leftRuns[$k] + 1))
            find "$d" -maxdepth 1 -name '.rivel-save-*' -delete
        fi
    done
done

for k in "${!clis[@]}"; do
    echo "${clis[$k]}: $runs kills within a save of ${duration[$k]} ms: files lost ${lost[$k]}," \
         "temporary files left ${left[$k]} (after ${leftRuns[$k]} kills)"
done
