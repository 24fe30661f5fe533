#!/usr/bin/env bash
# Serves the browser build (build-web/, made by scripts/build-web.sh) over HTTP, for a
# desktop browser on this machine or a phone on the same network. Arguments: the port
# (default 8000) and the address to listen on (default all of this machine's addresses;
# pass 127.0.0.1 to keep it to this machine).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${WHIRLRUN_WEB_DIR:-$root/build-web}
port=${1:-8000}
bind=${2:-0.0.0.0}
if [ ! -f "$dir/whirlrun.html" ]; then
  echo "serve-web: no $dir/whirlrun.html yet: run scripts/build-web.sh first" >&2
  exit 1
fi
echo "serve-web: on this machine open http://localhost:$port/whirlrun.html"
if [ "$bind" != 127.0.0.1 ]; then
  for address in $(hostname -I 2>/dev/null); do
    case $address in *:*) continue ;; esac  # a phone types the IPv4 address
    echo "serve-web: on a phone on the same network open http://$address:$port/whirlrun.html"
  done
fi
echo "serve-web: Ctrl+C stops it" >&2
# Only the build's own folder is served: its .html, .js, .wasm and .data.
exec python3 -m http.server "$port" --bind "$bind" --directory "$dir"
