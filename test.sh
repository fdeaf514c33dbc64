#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build in build-test/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# The benchmarks are built too (not run), so that a change that breaks one shows here.
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DSALON_SANITIZE=ON -DSALON_BENCH=ON -DSALON_BENCH_CHECK=ON
cmake --build build-test -j"$jobs"
# The browser build has a tree of its own (build-web/), built here once and then only brought
# up to date, so the web tests that follow find it ready. Without Emscripten it is skipped
# (with a line saying so) and so are those tests.
web=0
./scripts/build-web.sh build-test/assets "$jobs" >build-web.log 2>&1 || web=$?
if [ "$web" -eq 77 ]; then
  cat build-web.log
elif [ "$web" -ne 0 ]; then
  tail -n 40 build-web.log
  echo "test.sh: the browser build failed (whole log: build-web.log)"
  exit "$web"
fi
./scripts/install-web-deps.sh || [ $? -eq 77 ]
cd build-test
ctest --output-on-failure -j"$jobs" "$@"
