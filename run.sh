#!/usr/bin/env bash
# Installs what is missing, builds the Release game in build/ and starts it.
# Arguments are passed on to the game (for example ./run.sh --size 720x1280).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target spotlight-salon assets 2>/dev/null \
  || cmake --build build -j"$jobs"
exec ./build/spotlight-salon "$@"
