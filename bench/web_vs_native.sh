#!/usr/bin/env bash
# The browser build's frames beside the native ones, measured in one run: builds the Release
# tree (build/) and the browser tree (build-web/) as needed, then runs bench/web_frames in both
# (natively, and in Debian's headless chromium against the local server) and prints the
# representative frame and a level 4 painting frame, each with the browser's share of native.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target bench_web_frames assets >/dev/null
./scripts/build-web.sh build/assets "$jobs" >/dev/null
./scripts/install-web-deps.sh
exec node bench/web_vs_native.mjs build/bench/web_frames build/assets
