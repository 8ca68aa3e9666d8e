#!/bin/bash
# sonaris-cli download and queue against the in-process demo services.
set -u
CLI=$1
DIR=$(mktemp -d)
trap 'rm -rf "$DIR"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$CLI" --demo --data "$DIR/data" download "http://files.standin.invalid/gen/300000/one.bin" \
      "http://files.standin.invalid/missing/two.bin" --to "$DIR/out" 2>&1 < /dev/null)
code=$?
[ $code -eq 1 ] || fail "a failed link makes exit code 1, got $code: $out"
grep -qx "Готово: $DIR/out/one.bin" <<<"$out" || fail "no done line: $out"
grep -qx "Ошибка: two.bin: Файл не найден" <<<"$out" || fail "no failure line: $out"
[ "$(stat -c %s "$DIR/out/one.bin")" -eq 300000 ] || fail "one.bin has the wrong size"

list=$("$CLI" --data "$DIR/data" queue list 2>&1)
grep -q "^1\. \[готово\] 100% $DIR/out/one.bin" <<<"$list" || fail "queue list: $list"
[ "$(grep -c . <<<"$list")" -eq 1 ] || fail "the failed task is not kept: $list"

"$CLI" --data "$DIR/data" queue clear-done > /dev/null || fail "clear-done"
list=$("$CLI" --data "$DIR/data" queue list 2>&1)
[ "$list" = "Очередь пуста." ] || fail "after clear-done: $list"

"$CLI" --data "$DIR/data" download "ftp://x/y" > /dev/null 2>&1
[ $? -eq 2 ] || fail "a link that is not http is a usage error"
echo ok
