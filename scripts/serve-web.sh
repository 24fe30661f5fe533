#!/usr/bin/env bash
# Serves the browser build (build-web/, made by scripts/build-web.sh) over HTTP, for a
# desktop browser on this machine or a phone on the same network. Arguments: the port
# (default 8000) and the address to listen on (default every address of this machine, so
# a phone can reach it; pass 127.0.0.1 to keep it to this machine). Only the page's four
# files are served, never the build trees or library sources beside them.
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
exec python3 - "$dir" "$port" "$bind" <<'PY'
import http.server, sys
folder, port, bind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
page_files = {"/whirlrun.html", "/whirlrun.js", "/whirlrun.wasm", "/whirlrun.data"}

class PageFiles(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream"}

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def send_head(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path == "/":
            self.send_response(302)
            self.send_header("Location", "/whirlrun.html")
            self.end_headers()
            return None
        if path not in page_files:
            self.send_error(404)
            return None
        return super().send_head()

http.server.ThreadingHTTPServer((bind, port), PageFiles).serve_forever()
PY
