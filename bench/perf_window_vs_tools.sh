#!/bin/bash
# Transfers through the desktop program with its main window open (offscreen)
# side by side with the tools: one 1 GiB file against curl, eight 128 MiB
# files (eight threads) against aria2c -j8; one hyperfine run each.
# Usage: bench/perf_window_vs_tools.sh [BUILD_DIR]   (RUNS=n for more runs)
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build/release}")
SONARIS_CLI=${SONARIS_CLI:-$BUILD/src/cli/sonaris-cli}
source bench/downloads/nginx-env.sh

make_file big.bin 1024
make_parts 8 128
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_CONFIG_HOME=$BENCH_DIR/config
WINDOW=$BUILD/bench/perf_ui_transfers
OUT=$BENCH_DIR/out
PREPARE="rm -rf $OUT $BENCH_DIR/window-data; mkdir -p $OUT"
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$BENCH_DIR/window-curl.json" --prepare "$PREPARE" \
  -n "sonaris window" "$WINDOW $BENCH_DIR/window-data $OUT http://127.0.0.1:$PORT/big.bin" \
  -n curl "curl -s -o $OUT/big.bin http://127.0.0.1:$PORT/big.bin" >&2
hyperfine --warmup 1 --runs "${RUNS:-5}" --export-json "$BENCH_DIR/window-aria2.json" --prepare "$PREPARE" \
  -n "sonaris window (8 threads)" "$WINDOW $BENCH_DIR/window-data $OUT ${LINKS[*]}" \
  -n "aria2c -j8" "aria2c -q -j8 --allow-overwrite=true -d $OUT -i $BENCH_DIR/links.txt" >&2
bench/perf_summary.py "$BENCH_DIR/window-curl.json"
bench/perf_summary.py "$BENCH_DIR/window-aria2.json"
