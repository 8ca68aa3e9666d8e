#!/usr/bin/env bash
# The layer check passes on the program's sources and names the line of a
# planted cycle between two areas.
set -uo pipefail
check=$1
sources=$2
fixture=$(dirname "$0")/cycle/src

"$check" "$sources" || { echo "the program's sources break the layers"; exit 1; }

out=$("$check" "$fixture" 2>&1) && { echo "a cycle passed the check"; exit 1; }
grep -qF 'catalogue/Track.h:4: catalogue may not include downloads/Task.h' <<<"$out" ||
    { echo "the offending line was not named:"; echo "$out"; exit 1; }
grep -qF 'downloads/Task.h' <<<"$(grep -v 'catalogue/Track.h' <<<"$out")" &&
    { echo "an allowed direction was reported:"; echo "$out"; exit 1; }
echo "layers: check passes the sources and catches the cycle"
