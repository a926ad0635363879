#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest.
# Under CI (CI=true) the tests run twice: in the normal build and in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. HATDASH_SANITIZE=1
# asks for the sanitizer run outside CI too.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 4)
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHATDASH_BUILD_BENCH=ON "$@"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" --timeout 600
}

run_suite build
if [ "${CI:-}" = "true" ] || [ "${HATDASH_SANITIZE:-0}" = "1" ]; then
  # -O1 with line tables: what the sanitizers need for readable reports, and
  # a good deal quicker to build than the normal suite's -O2.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1} \
  UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
  run_suite build-sanitize -DHATDASH_SANITIZE=ON -DHATDASH_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1"
fi
