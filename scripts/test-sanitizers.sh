#!/usr/bin/env bash
# Builds a separate tree (build-asan/) with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test there. Any report fails its test: nothing recovers. Reports that come
# from third-party drivers are suppressed in sanitizer-*.supp at the top of the tree, each
# with the reason.
# Kept lean for CI: -O1, no benchmarks, ccache. Extra arguments go to ctest (-R Routine).
# BUILD_DIR overrides the build folder, JOBS the parallelism; CXX picks the compiler (GCC
# by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null && [ -z "${WHIRLRUN_IN_XVFB:-}" ]; then
  # Rendering tests need a display: the rest of this script runs inside a virtual one.
  WHIRLRUN_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
build=${BUILD_DIR:-$root/build-asan}
# float-cast-overflow is not part of GCC's "undefined" group; vptr is, and clang's too.
sanitize="-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWHIRLRUN_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_C_FLAGS="$sanitize" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitize" >/dev/null
fi
cmake --build "$build" --parallel "${JOBS:-$(nproc)}"

# Third-party libraries stay mapped until exit, so their allocations stay reachable (see
# keep-libraries-loaded.c). The preload then comes before the sanitizer runtime among the
# libraries, harmless for one that allocates nothing: verify_asan_link_order=0 allows it.
keep="$build/keep-libraries-loaded.so"
cc -shared -fPIC -O1 -o "$keep" "$root/scripts/keep-libraries-loaded.c"
suppressions() { [ -f "$root/sanitizer-$1.supp" ] && echo ":suppressions=$root/sanitizer-$1.supp" || true; }
export ASAN_OPTIONS="detect_leaks=1:verify_asan_link_order=0:strict_string_checks=1:detect_stack_use_after_return=1$(suppressions asan)"
export LSAN_OPTIONS="print_suppressions=0$(suppressions lsan)"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1$(suppressions ubsan)"
cd "$build"
# Tests listed in sanitizer-no-leak-check.txt run apart, with only the leak check off.
no_leaks=$(grep -vE '^\s*(#|$)' "$root/sanitizer-no-leak-check.txt" 2>/dev/null | paste -sd'|' || true)
ctest_run() { env LD_PRELOAD="$keep" ctest --output-on-failure --parallel "${JOBS:-$(nproc)}" "$@"; }
all_tests() {
  if [ -z "$no_leaks" ]; then
    ctest_run "$@"
    return
  fi
  local status=0
  ctest_run -E "$no_leaks" "$@" || status=$?
  # Last, so this filter is the one ctest keeps.
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest_run "$@" -R "$no_leaks" || status=$?
  return $status
}
all_tests "$@"
