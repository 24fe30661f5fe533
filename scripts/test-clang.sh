#!/usr/bin/env bash
# Builds everything with clang in build-clang/ and runs every test there, so the tree keeps
# building with both compilers (clang's warnings are errors as GCC's are). Extra arguments
# go to ctest. BUILD_DIR overrides the build folder, JOBS the parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" clang
build=${BUILD_DIR:-$root/build-clang}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"
cd "$build"
run=(ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}"
else
  "${run[@]}"
fi
