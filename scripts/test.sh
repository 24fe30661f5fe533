#!/usr/bin/env bash
# Builds everything and runs every test through CTest. Rendering tests run under a
# virtual display when there is no real one. Extra arguments go to ctest (-L unit).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh"
cd "$root/build"
run=(ctest --output-on-failure --parallel "$(nproc)" "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
