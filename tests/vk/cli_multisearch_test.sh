#!/bin/bash
# sonaris-cli multisearch against the demo services: the demo list of ten
# songs, of which three are not in the catalogue, ends in a numbered, tagged
# folder and a playlist a real player plays through.
set -u
CLI=$1
LIST=$2
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$CLI" --data "$DIR/data" settings set AudioPath "$DIR/music/" > /dev/null || fail "settings"
out=$("$CLI" --demo --data "$DIR/data" multisearch "$LIST" --name "Демо: лучшее" --auto 2>&1 < /dev/null)
code=$?
[ $code -eq 1 ] || fail "lines not found make exit code 1, got $code: $out"
grep -qx "\[1/10\] Кино - Группа крови: Найден" <<<"$out" || fail "no progress line: $out"
grep -qx "\[3/10\] Ногу Свело - Синий лес: Не найден" <<<"$out" || fail "no not-found line: $out"
grep -qx "Найдено: 7 из 10, не найдено: 3." <<<"$out" || fail "no summary: $out"
grep -qx "Не найдено: Пикник - Там, на самом краю земли" <<<"$out" || fail "the missing are not named: $out"

folder="$DIR/music/Демо лучшее"
m3u="$folder/Демо лучшее.m3u"
[ -f "$m3u" ] || fail "no playlist: $(ls -R "$DIR/music")"
[ "$(head -c 9 "$m3u" | tr '\r\n' 'RN')" = "#EXTM3URN" ] || fail "the playlist does not start with #EXTM3U"
[ "$(grep -c '^#EXTINF:0,' "$m3u")" -eq 7 ] || fail "seven entries expected: $(cat "$m3u")"
while IFS= read -r line; do
    line=${line%$'\r'}
    [[ $line == \#* || -z $line ]] && continue
    [ -f "$folder/$line" ] || fail "the playlist names a file that is not there: $line"
done < "$m3u"
[ -f "$folder/[1] Кино - Группа крови.mp3" ] || fail "files are not numbered: $(ls "$folder")"
[ -f "$folder/[9] Sigur Rós - Hoppípolla.mp3" ] || fail "line 9 keeps its number: $(ls "$folder")"

if command -v mutagen-inspect > /dev/null; then
    tags=$(mutagen-inspect "$folder/[9] Sigur Rós - Hoppípolla.mp3")
    for frame in "TPE1=Sigur Rós" "TIT2=Hoppípolla" "TALB=Демо: лучшее" "TRCK=9"; do
        grep -qx "$frame" <<<"$tags" || fail "no $frame: $tags"
    done
fi
if command -v mpg123 > /dev/null; then
    mpg123 -t -q -@ "$m3u" > "$DIR/play.log" 2>&1 || fail "mpg123 cannot play the list: $(cat "$DIR/play.log")"
fi

# A list of found songs only: exit code 0; an empty list is a usage error.
printf 'Кино - Кукушка\n\n' | "$CLI" --demo --data "$DIR/data" multisearch - --no-m3u --no-numbers --auto \
    > "$DIR/one.log" 2>&1 || fail "one found song: $(cat "$DIR/one.log")"
[ -f "$DIR/music/Кино/Кино - Кукушка.mp3" ] || fail "unnamed lists go into artist folders: $(ls -R "$DIR/music")"
printf '\n \n' | "$CLI" --demo --data "$DIR/data" multisearch - > /dev/null 2>&1
[ $? -eq 2 ] || fail "an empty list is a usage error"
echo ok
