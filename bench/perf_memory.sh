#!/usr/bin/env bash
# Memory of the desktop program with 100 000 tracks (400 000 found files)
# and a queue of 10 000 tasks, main window open (offscreen); several runs.
#   bench/perf_memory.sh [BUILD_DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
runs=${2:-3}
work=$(mktemp -d /tmp/sonaris-memory.XXXXXX)
trap 'rm -rf "$work"' EXIT
"$here/perf_fixture.sh" "$work/data" 10000 100 >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_CONFIG_HOME="$work/config"
for ((i = 0; i < runs; i++)); do
    "$build/bench/perf_memory" "$work/data" 100000 2>/dev/null
done
