#!/usr/bin/env bash
# Runs the window-manager test program on a virtual X display (Xvfb) with a
# small window manager (openbox), so the windows are placed and stacked as on
# a desktop; then starts the program itself in demo mode and looks at its
# window as the window manager lists it.
# Usage: window_manager_test.sh TEST_PROGRAM SONARIS
set -u
program=$1
sonaris=$2

missing=()
for tool in Xvfb openbox xprop wmctrl xmessage; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "SKIPPED: needs ${missing[*]} (scripts/install-deps installs them)"
  exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number: Xvfb picks one and writes it to the descriptor given.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
exec 3>&-
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
# The window manager is up once it names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || {
  echo "openbox did not start: $(cat "$work/openbox.log")"
  exit 1
}

export QT_QPA_PLATFORM=xcb
"$program" || exit 1

# The program itself, with a home of its own: its window's title is exactly
# its caption, and the demo writes nothing outside its data folder.
home="$work/home"
mkdir -p "$home"
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  "$sonaris" --demo --data "$work/demo" >"$work/sonaris.log" 2>&1 &
app=$!
title=""
for _ in $(seq 600); do
  title=$(wmctrl -lp | awk -v pid="$app" '$3 == pid { $1 = $2 = $3 = $4 = ""; sub(/^ +/, ""); print; exit }')
  [ -n "$title" ] && break
  sleep 0.1
done
kill -TERM "$app" 2>/dev/null
wait "$app"
status=$?
[ "$title" = "Sonaris 3.22a" ] || { echo "main window title: '$title'; $(cat "$work/sonaris.log")"; exit 1; }
[ "$status" -eq 0 ] || { echo "the program ended with $status: $(cat "$work/sonaris.log")"; exit 1; }
[ -f "$work/demo/Options.xml" ] || { echo "the demo saved no settings in its folder"; exit 1; }
grep -q "<DefaultPath>$work/demo/" "$work/demo/Options.xml" ||
  { echo "demo download folder outside the demo: $(grep DefaultPath "$work/demo/Options.xml")"; exit 1; }
grep -q "<AudioPath>$work/demo/" "$work/demo/Options.xml" ||
  { echo "demo music folder outside the demo: $(grep AudioPath "$work/demo/Options.xml")"; exit 1; }
outside=$(find "$home" -mindepth 1 -not -path "$home/.config*" -not -path "$home/.local*" -not -path "$home/.cache*")
[ -z "$outside" ] || { echo "the demo wrote into the home folder: $outside"; exit 1; }
echo "window manager test: passed"
