#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (the whole tree instrumented, with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs one of them.
#   scripts/fuzz.sh [scene|loader] [SECONDS] [WORKERS]    defaults: scene 300 1
# The corpus grows in build-fuzz/corpus-<target>/ and starts from the checked-in seeds (and,
# for scenes, the shipped scenes); crashes land in build-fuzz/findings-<target>/.
# BUILD_DIR overrides the build folder, JOBS the build parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:-scene}
seconds=${2:-300}
workers=${3:-1}
build=${BUILD_DIR:-$root/build-fuzz}
case "$target" in
  scene) binary=fuzz_scene; seeds=("$root/tests/data/fuzz/corpus" "$root/assets/scenes") ;;
  loader) binary=fuzz_data_loader; seeds=("$root/tests/data/fuzz/corpus") ;;
  *) echo "fuzz: unknown target '$target' (scene or loader)" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh" clang
# Clang 14 cannot emit coroutine frames under the function-type check of UBSan ("Cannot
# represent a difference across sections"), so that one check is left out.
sanitize="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DWHIRLRUN_FUZZ=ON -DWHIRLRUN_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$sanitize ${WHIRLRUN_FUZZ_CXX_FLAGS:-}" -DCMAKE_C_FLAGS="$sanitize" >/dev/null
fi
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target "$binary"

corpus="$build/corpus-$target"
findings="$build/findings-$target"
mkdir -p "$corpus" "$findings"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
fork=()
[ "$workers" -gt 1 ] && fork=(-fork="$workers" -ignore_crashes=1)
cd "$build"
exec "$build/tests/data/fuzz/$binary" -dict="$root/tests/data/fuzz/json.dict" \
  -max_total_time="$seconds" -artifact_prefix="$findings/" -max_len=16384 "${fork[@]}" \
  "$corpus" "${seeds[@]}"
