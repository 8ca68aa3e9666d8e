#!/usr/bin/env bash
# sonaris-cli play: a whole file, a file that is not MP3, a missing file, and
# Ctrl-C in the middle of a long one.
set -u
cli=$1
sounds=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export SDL_AUDIODRIVER=dummy
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cli" play "$sounds/add.mp3" >"$dir/out" 2>&1 || fail "a short sound: $(cat "$dir/out")"
grep -q '^add.mp3$' "$dir/out" || fail "the file's name is shown"

echo '<html>not a sound</html>' >"$dir/page.mp3"
"$cli" play "$dir/page.mp3" >"$dir/out" 2>&1
[ $? -eq 1 ] || fail "a page is refused"
grep -q 'Не удается воспроизвести' "$dir/out" || fail "with a clear message: $(cat "$dir/out")"

"$cli" play "$dir/missing.mp3" >"$dir/out" 2>&1
[ $? -eq 1 ] || fail "a missing file is refused"
grep -q 'Нет такого файла' "$dir/out" || fail "with a clear message: $(cat "$dir/out")"

for _ in $(seq 40); do cat "$sounds/trill.mp3"; done >"$dir/long.mp3" # about 20 s
"$cli" play "$dir/long.mp3" >"$dir/out" 2>&1 &
pid=$!
sleep 1.5
kill -INT $pid
wait $pid
[ $? -eq 130 ] || fail "Ctrl-C stops with 130"
grep -q 'Остановлено на 0:0[0-9]' "$dir/out" || fail "and tells where: $(cat "$dir/out")"
echo OK
