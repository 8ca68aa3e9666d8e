#!/bin/bash
# One 1 GiB file over loopback from nginx: sonaris-cli download against the
# curl command line tool, side by side in one hyperfine run.
# Usage: bench/download_vs_curl.sh   (from the repository; SONARIS_CLI=path to override)
cd "$(dirname "$0")/.."
source bench/downloads/nginx-env.sh

make_file big.bin 1024
OUT=$BENCH_DIR/out
hyperfine --warmup 1 --runs ${RUNS:-5} --export-json "$BENCH_DIR/curl.json" \
  --prepare "rm -rf $OUT $BENCH_DIR/data; mkdir -p $OUT" \
  -n sonaris-cli "$CLI --data $BENCH_DIR/data download http://127.0.0.1:$PORT/big.bin --to $OUT" \
  -n curl "curl -s -o $OUT/big.bin http://127.0.0.1:$PORT/big.bin"
cmp "$OUT/big.bin" "$BENCH_DIR/www/big.bin" 2>/dev/null || true
ratio "$BENCH_DIR/curl.json"
