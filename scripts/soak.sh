#!/usr/bin/env bash
# Soak run: N seeded, autoplayed tournaments, headless, one program run each,
# all on one profile (so the profile is carried from run to run). After each
# run it prints the run's lines, whether it crashed or hung, and the
# preference store's integrity (SQLite's own check and the profile's values).
#
#   scripts/soak.sh [-n RUNS] [-s FIRST_SEED] [-t SECONDS_PER_RUN] [-d DATA_DIR]
#
# Defaults: 10 runs, seeds from 1, 900 s per run before it counts as hung,
# a new folder under /tmp. Needs a built build/hatdash and sqlite3. Exits 1
# when any run crashed, hung or left a damaged store.
set -uo pipefail
cd "$(dirname "$0")/.."

runs=10
seed=1
limit=900
data=""
while getopts "n:s:t:d:" opt; do
    case "$opt" in
        n) runs="$OPTARG" ;;
        s) seed="$OPTARG" ;;
        t) limit="$OPTARG" ;;
        d) data="$OPTARG" ;;
        *) sed -n '2,11p' "$0"; exit 2 ;;
    esac
done
[[ -x build/hatdash ]] || { echo "soak: build/hatdash is missing (cmake --build build --target hatdash)"; exit 2; }
command -v sqlite3 >/dev/null || { echo "soak: sqlite3 is missing (apt-get install sqlite3)"; exit 2; }
[[ -n "$data" ]] || data="$(mktemp -d /tmp/hatdash-soak.XXXXXX)"
mkdir -p "$data"
echo "soak: $runs runs from seed $seed, profile in $data"

store_check() {
    local db="$data/prefs.sqlite" problems=""
    [[ -f "$db" ]] || { echo "store: missing"; return 1; }
    local integrity
    integrity="$(sqlite3 "$db" 'PRAGMA integrity_check;' 2>&1)"
    [[ "$integrity" == "ok" ]] || problems+=" integrity=$integrity"
    q() { sqlite3 "$db" "SELECT value FROM prefs WHERE key='$1';" 2>/dev/null; }
    local level xp played hat
    level="$(q PlayerLevel)"; xp="$(q PlayerXp)"; played="$(q HasPlayedBefore)"; hat="$(q PlayerHat)"
    [[ "$played" == "1" ]] || problems+=" HasPlayedBefore=$played"
    [[ -z "$level" || "$level" -ge 0 ]] || problems+=" PlayerLevel=$level"
    [[ -z "$xp" || "$xp" -ge 0 ]] || problems+=" PlayerXp=$xp"
    [[ -z "$hat" || ( "$hat" -ge 0 && "$hat" -le 13 ) ]] || problems+=" PlayerHat=$hat"
    if [[ -n "$problems" ]]; then echo "store: DAMAGED$problems"; return 1; fi
    echo "store: ok level=${level:-0} xp=${xp:-0} hat=${hat:-0}"
}

failures=0
for ((i = 0; i < runs; i++)); do
    s=$((seed + i))
    log="$data/run-$s.log"
    SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen timeout --signal=KILL "$limit" \
        build/hatdash --headless --autoplay --seed "$s" --data-dir "$data" >"$log" 2>&1
    code=$?
    case "$code" in
        0) verdict="ok" ;;
        137) verdict="HUNG (killed after ${limit}s)" ;;
        *) if (( code > 128 )); then verdict="CRASHED (signal $((code - 128)))"; else verdict="FAILED (exit $code)"; fi ;;
    esac
    echo "== run $((i + 1))/$runs seed=$s: $verdict"
    grep -E '^(stage|tournament) ' "$log" | sed 's/^/   /'
    [[ "$code" == 0 ]] || { failures=$((failures + 1)); grep -E 'Error:|hatdash:' "$log" | tail -3 | sed 's/^/   /'; }
    store_check | sed 's/^/   /'
    [[ "${PIPESTATUS[0]}" == 0 ]] || failures=$((failures + 1))
done
echo "soak: $runs runs, $failures problems (logs in $data)"
(( failures == 0 ))
