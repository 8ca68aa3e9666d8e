#!/usr/bin/env bash
# Start-up to the first shown window: an empty Qt main window (and one
# showing a line of text, which loads the fonts), the desktop
# program with an empty data folder, and with 10 000 tasks and a search
# history (bench/perf_fixture.sh), side by side in one hyperfine run; the
# last row waits until the 10 000 tasks are in the list as well.
#   bench/perf_startup.sh [BUILD_DIR] [RUNS]
# Both programs leave right after their first frame (SONARIS_EXIT_AFTER_SHOW).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build/release}
runs=${2:-20}
work=$(mktemp -d /tmp/sonaris-startup.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty"
"$here/perf_fixture.sh" "$work/full" 10000 100 >/dev/null
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} SONARIS_EXIT_AFTER_SHOW=1
export XDG_CONFIG_HOME="$work/config"
hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/startup.json" \
    -n "empty Qt window" "$build/bench/perf_empty_window" \
    -n "Qt window with a line of text" "$build/bench/perf_empty_window --text" \
    -n "sonaris, empty data folder" "$build/src/app/sonaris --data $work/empty" \
    -n "sonaris, 10 000 tasks + history" "$build/src/app/sonaris --data $work/full" \
    -n "... until the tasks are listed" "env SONARIS_EXIT_AFTER_SHOW=listed $build/src/app/sonaris --data $work/full" >&2
"$here/perf_summary.py" "$work/startup.json"
