#!/bin/bash
# The window thread's CPU time while ten 128 MiB transfers run at loopback
# speed from nginx with the main window open (offscreen unless a display is
# set); several runs, each line one run.
# Usage: bench/perf_ui_transfers.sh [BUILD_DIR] [RUNS]
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build/release}")
RUNS_UI=${2:-3}
SONARIS_CLI=${SONARIS_CLI:-$BUILD/src/cli/sonaris-cli}
source bench/downloads/nginx-env.sh

URLS=()
for i in $(seq 1 10); do
  make_file "ui$i.bin" 128
  URLS+=("http://127.0.0.1:$PORT/ui$i.bin")
done
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_CONFIG_HOME=$BENCH_DIR/config
for run in $(seq 1 "$RUNS_UI"); do
  rm -rf "$BENCH_DIR/ui-data" "$BENCH_DIR/ui-out"
  mkdir -p "$BENCH_DIR/ui-out"
  "$BUILD/bench/perf_ui_transfers" "$BENCH_DIR/ui-data" "$BENCH_DIR/ui-out" "${URLS[@]}"
done
for i in $(seq 1 10); do
  cmp -s "$BENCH_DIR/ui-out/ui$i.bin" "$BENCH_DIR/www/ui$i.bin" || echo "ui$i.bin differs from its source" >&2
done
