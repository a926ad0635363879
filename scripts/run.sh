#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Options go to the game
# (see --help). Without options: with a display the window opens on the front
# end for a person to play; without one, one tournament is played headless by
# the autoplay, its lines are printed and the full log goes to
# build/autoplay.log.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 4)" --target hatdash
if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${SDL_VIDEODRIVER:-}" ]]; then
    SDL_AUDIODRIVER=dummy build/hatdash --headless --autoplay 2>build/autoplay.log
    echo "(full log: build/autoplay.log)"
    exit 0
fi
exec build/hatdash "$@"
