#!/bin/bash
# Eight 128 MiB files over loopback from nginx: sonaris-cli download with
# LimitThreads 8 against aria2c -j8, side by side in one hyperfine run.
# Usage: bench/download_vs_aria2.sh   (from the repository; SONARIS_CLI=path to override)
cd "$(dirname "$0")/.."
source bench/downloads/nginx-env.sh

make_parts 8 128
OUT=$BENCH_DIR/out
hyperfine --warmup 1 --runs ${RUNS:-5} --export-json "$BENCH_DIR/aria2.json" \
  --prepare "rm -rf $OUT $BENCH_DIR/data; mkdir -p $OUT; $CLI --data $BENCH_DIR/data settings set LimitThreads 8" \
  -n "sonaris-cli (8 threads)" "$CLI --data $BENCH_DIR/data download ${LINKS[*]} --to $OUT" \
  -n "aria2c -j8" "aria2c -q -j8 --allow-overwrite=true -d $OUT -i $BENCH_DIR/links.txt"
ratio "$BENCH_DIR/aria2.json"
