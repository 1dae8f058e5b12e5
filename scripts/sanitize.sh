#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UndefinedBehaviorSanitizer (LeakSanitizer on)
# in build-asan and runs it, so every widget and engine test runs under them. Skips quietly when
# the compiler cannot build with them. Optimised a little (-O1) so the run stays short; no
# benchmarks, no compiler cache, so a CI run measures what a fresh clone costs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
flags="-O1 -g1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined"
cxx="${CXX:-c++}"

if ! echo 'int main() { return 0; }' |
    "$cxx" -x c++ $flags - -o /dev/null >/dev/null 2>&1; then
  echo "sanitizers: $cxx cannot build with -fsanitize=address,undefined; skipped"
  exit 0
fi

start=$SECONDS
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DGLYPH_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j2
built=$SECONDS

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j2
echo "sanitizers: build $((built - start)) s, tests $((SECONDS - built)) s"
