#!/usr/bin/env bash
# Builds the game and plays it: in a window where there is a display, otherwise the
# headless autoplay demo. Extra arguments go to whirlrun.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" whirlrun
bin="$root/build/app/whirlrun"
cd "$root"
if [ -n "${DISPLAY:-}" ]; then
  exec "$bin" "$@"
else
  exec "$bin" --headless --autoplay "$@"
fi
