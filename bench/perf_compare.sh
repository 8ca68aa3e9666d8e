#!/usr/bin/env bash
# One Google Benchmark program of two builds (before and after a change),
# run in turn several times so both see the same machine load; prints the
# median CPU time of each benchmark and the ratio after/before.
#   bench/perf_compare.sh NAME BEFORE_BUILD AFTER_BUILD [ROUNDS] [FILTER]
# e.g. bench/perf_compare.sh vkparse /tmp/base/build build/release 7 Parse
set -euo pipefail
name=$1 before=$2 after=$3 rounds=${4:-7} filter=${5:-.}
work=$(mktemp -d /tmp/sonaris-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
for ((i = 0; i < rounds; i++)); do
    for side in before after; do
        dir=${!side}
        "$dir/bench/bench_$name" --benchmark_filter="$filter" --benchmark_format=json \
            >"$work/$side.$i.json" 2>/dev/null
    done
done
python3 - "$work" "$rounds" <<'PY'
import glob, json, statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
def times(side):
    out = {}
    for f in glob.glob(f"{work}/{side}.*.json"):
        for b in json.load(open(f))["benchmarks"]:
            out.setdefault(b["name"], []).append((b["cpu_time"], b["time_unit"]))
    return out
before, after = times("before"), times("after")
print(f"{'benchmark':<38}{'before':>14}{'after':>14}{'after/before':>14}   ({rounds} rounds, median CPU time)")
for name in before:
    b = statistics.median(t for t, _ in before[name])
    a = statistics.median(t for t, _ in after.get(name, [(float('nan'), '')]))
    unit = before[name][0][1]
    print(f"{name:<38}{b:>11.1f} {unit}{a:>11.1f} {unit}{a / b:>14.2f}")
PY
