#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Options go to the game
# (see --help); without a display it runs headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 4)" --target hatdash
exec build/hatdash "$@"
