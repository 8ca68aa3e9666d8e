#!/usr/bin/env bash
# Makes a data folder for the desktop program as a long-time user has it:
#   bench/perf_fixture.sh DIR [TASKS] [HISTORY]
# "DLList.ls3" with TASKS download tasks (default 10 000; every third one
# finished, the rest queued, none of their files present) and
# "SearchHistory.lst" with HISTORY queries (default 100).
set -euo pipefail
dir=${1:?usage: perf_fixture.sh DIR [TASKS] [HISTORY]}
tasks=${2:-10000}
history=${3:-100}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
python3 - "$dir" "$tasks" "$history" <<'PY'
import sys
folder, tasks, history = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
records = []
for i in range(tasks):
    name = f"{folder}/downloads/Исполнитель {i % 997} - Песня номер {i}.mp3"
    url = f"http://cs{4000 + i % 50}.vk.com/u{100000 + i}/audio/{i:010x}.mp3"
    done = i % 3 == 0
    records += [name, url, str(3_000_000 + i * 17), "1" if done else "0"]
with open(f"{folder}/DLList.ls3", "wb") as f:
    f.write(b"\xef\xbb\xbf" + "\r\n".join(records + [""]).encode())
queries = [f"Запрос {i} Кино Группа крови" for i in range(history)]
with open(f"{folder}/SearchHistory.lst", "wb") as f:
    f.write(b"\xef\xbb\xbf" + "\r\n".join(queries + [""]).encode())
PY
echo "$dir: $tasks tasks, $history queries"
