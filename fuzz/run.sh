#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) in build-fuzz and
# runs each on a corpus seeded from fuzz/seeds/<target>/ and from content/.
#
#   fuzz/run.sh                      every target for 15 s (what CI runs)
#   fuzz/run.sh --seconds 600        every target for 10 minutes
#   fuzz/run.sh --runs 1000000       every target through a million inputs
#   fuzz/run.sh --runs 1000000 XmlFuzzer SceneFileFuzzer   only these
#
# Prints one line per target: its inputs run, the time taken and the corpus
# size. A finding (crash, sanitizer report, leak, time-out, out of memory)
# stops that target, leaves the input as build-fuzz/findings/<target>/crash-*
# and makes the script exit 1 after the other targets ran. The grown corpora
# stay in build-fuzz/corpus/ for the next run.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=15
runs=""
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

build=build-fuzz
jobs=${FUZZ_JOBS:-4}
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DHATDASH_FUZZ=ON -DHATDASH_BUILD_TESTS=OFF -DHATDASH_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target fuzzers

if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*Fuzzer.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# Content files that seed a target: the smallest few of each pattern.
content_seeds() {
  case "$1" in
    SceneFileFuzzer) find content -name '*.scene.json' -o -name '*.prefab.json' ;;
    DataAssetFuzzer) find content -name '*.asset.json' ;;
    ProjectSettingsFuzzer) echo content/ProjectSettings.json ;;
    AudioMixerFuzzer) find content -name '*.mixer.json' ;;
    LocalisationTableFuzzer) find content -name 'localisation*.json' ;;
    BuildInfoFuzzer) find content -name 'BuildInfo.txt' ;;
    XmlFuzzer) find content -name '*.xml' ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

failed=()
for target in "${targets[@]}"; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  [ -d "fuzz/seeds/$target" ] && cp -n fuzz/seeds/"$target"/* "$corpus"/ 2>/dev/null || true
  { content_seeds "$target" | xargs -r ls -S -r 2>/dev/null | head -n 12 | while read -r file; do
      if [ "$(stat -c %s "$file")" -le 65536 ]; then cp -n "$file" "$corpus/content-$(basename "$file")"; fi
    done; } || true
  limit=(-max_total_time="$seconds")
  [ -n "$runs" ] && limit=(-runs="$runs")
  log=$build/findings/$target.log
  if "$build/fuzz/$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    inputs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    printf '%-26s %12s inputs in %5s s, no finding; corpus %s files\n' "$target" "${inputs:-?}" "${took:-$seconds}" \
      "$(ls "$corpus" | wc -l)"
  else
    printf '%-26s FINDING, see %s\n' "$target" "$log"
    tail -n 30 "$log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: findings in ${failed[*]}" >&2
  exit 1
fi
