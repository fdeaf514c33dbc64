#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build in build-test/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=ON -DSALON_BENCH=OFF
cmake --build build-test -j"$jobs"
cd build-test
ctest --output-on-failure -j"$jobs" "$@"
