# Sourced by the download benchmarks: a scratch folder in /tmp, nginx serving
# its www/ folder on a free loopback port ($PORT), stopped on exit.
set -euo pipefail

BENCH_DIR=${BENCH_DIR:-/tmp/sonaris-bench}
mkdir -p "$BENCH_DIR/www" "$BENCH_DIR/nginx"
chmod 755 "$BENCH_DIR" "$BENCH_DIR/www"

CLI=${SONARIS_CLI:-}
if [ -z "$CLI" ]; then
  for candidate in build/release/src/cli/sonaris-cli build/dev/src/cli/sonaris-cli; do
    [ -x "$candidate" ] && CLI=$(realpath "$candidate") && break
  done
fi
[ -n "$CLI" ] || { echo "sonaris-cli not found: build the release preset or set SONARIS_CLI" >&2; exit 1; }
for tool in nginx hyperfine curl aria2c python3; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "$tool is missing (scripts/install-deps)" >&2; exit 1; }
done
NGINX=$(command -v nginx || echo /usr/sbin/nginx)

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$BENCH_DIR/nginx/nginx.conf" <<CONF
daemon off; worker_processes 2; pid $BENCH_DIR/nginx/pid; error_log $BENCH_DIR/nginx/error.log;
events { worker_connections 256; }
http { access_log off; sendfile on; client_body_temp_path $BENCH_DIR/nginx; proxy_temp_path $BENCH_DIR/nginx;
  fastcgi_temp_path $BENCH_DIR/nginx; uwsgi_temp_path $BENCH_DIR/nginx; scgi_temp_path $BENCH_DIR/nginx;
  server { listen 127.0.0.1:$PORT; root $BENCH_DIR/www; } }
CONF
"$NGINX" -e "$BENCH_DIR/nginx/error.log" -p "$BENCH_DIR/nginx" -c "$BENCH_DIR/nginx/nginx.conf" &
NGINX_PID=$!
trap 'kill $NGINX_PID 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  curl -s -o /dev/null "http://127.0.0.1:$PORT/" && break
  sleep 0.1
done

# make_file NAME MEBIBYTES: random content, made once and kept between runs.
make_file() {
  local path="$BENCH_DIR/www/$1"
  if [ ! -f "$path" ] || [ "$(stat -c %s "$path")" -ne $(($2 * 1048576)) ]; then
    head -c $(($2 * 1048576)) /dev/urandom > "$path"
  fi
  chmod 644 "$path"
}

# make_parts COUNT MIB: files part1.bin.. served by nginx; their addresses in
# the LINKS array and, one a line, in $BENCH_DIR/links.txt (for aria2c -i).
make_parts() {
  LINKS=()
  : > "$BENCH_DIR/links.txt"
  for i in $(seq 1 "$1"); do
    make_file "part$i.bin" "$2"
    LINKS+=("http://127.0.0.1:$PORT/part$i.bin")
    echo "http://127.0.0.1:$PORT/part$i.bin" >> "$BENCH_DIR/links.txt"
  done
}

# ratio JSON: the mean time of the first command over the second's.
ratio() {
  python3 - "$1" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"{r[0]['command']}: {r[0]['mean']:.3f} s, {r[1]['command']}: {r[1]['mean']:.3f} s, "
      f"ratio {r[0]['mean'] / r[1]['mean']:.3f}")
PY
}
