#!/usr/bin/env bash
# The work grouping does per entry, free of the machine's caches: valgrind's
# callgrind counts the instructions executed inside TTrackList::AddEntry for
# one run of BM_AddEntries at each size (about a minute in all).
#   bench/perf_catalogue_counts.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
work=$(mktemp -d /tmp/sonaris-counts.XXXXXX)
trap 'rm -rf "$work"' EXIT
printf '%-10s %16s %10s\n' entries instructions "per entry"
for n in 10000 100000 1000000; do
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$n" \
        --toggle-collect='sonaris::TTrackList::AddEntry*' \
        "$build/bench/bench_catalogue" --benchmark_filter="BM_AddEntries/$n\$" \
        --benchmark_min_time=0.0001 >/dev/null 2>&1
    instructions=$(awk '/^totals:/ {print $2}' "$work/cg.$n")
    printf '%-10s %16s %10s\n' "$n" "$instructions" "$((instructions / n))"
done
