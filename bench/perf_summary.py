#!/usr/bin/env python3
"""Medians of a hyperfine --export-json file, each as a ratio to the first command,
with the mean CPU time (user + system), which a busy machine disturbs less.

    bench/perf_summary.py RESULT.json
"""
import json
import statistics
import sys

results = json.load(open(sys.argv[1]))["results"]
base = statistics.median(results[0]["times"])
for r in results:
    median = statistics.median(r["times"])
    print(f"{r['command']:<40} median {median * 1000:9.1f} ms  "
          f"(min {min(r['times']) * 1000:.1f}, {len(r['times'])} runs)  x{median / base:.2f}  "
          f"CPU {(r['user'] + r['system']) * 1000:.1f} ms")
