#!/usr/bin/env bash
# Builds the game and plays it: in a window where there is a display, otherwise the
# headless autoplay demo (the bot plays the level list) and a screenshot of the first
# level in out/. Extra arguments go to whirlrun.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" whirlrun
bin="$root/build/app/whirlrun"
cd "$root"
if [ -n "${DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi
echo "play: no display here, so the bot plays the levels headless (one line a level)"
"$bin" --headless --autoplay "$@"
mkdir -p out
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$bin" --headless --screenshot out/level-start.png --at 1 "$@" \
    && echo "play: a screenshot of the first level is in out/level-start.png"
fi
