#!/usr/bin/env bash
# The browser tests: builds build-web/ when it is not up to date, then runs the raster
# exactness tests of the WebAssembly build under Node and the page test in Debian's headless
# chromium (page: the page's own checks; mouse: levels 1 and 4 played with the mouse).
# Usage: scripts/web-test.sh NATIVE_BINARY ASSET_DIR [page|mouse|raster].
# Exits 77 (skipped, after one line saying why) only when a package it needs is not installed.
set -uo pipefail
cd "$(dirname "$0")/.."
native=${1:?usage: scripts/web-test.sh NATIVE_BINARY ASSET_DIR [page|mouse|raster]}
assets=${2:?usage: scripts/web-test.sh NATIVE_BINARY ASSET_DIR [page|mouse|raster]}
what=${3:-page}
skip() {
  echo "web test skipped: $1"
  exit 77
}
command -v node >/dev/null 2>&1 || skip "Node.js (Debian package nodejs) is not installed"
command -v emcmake >/dev/null 2>&1 || skip "Emscripten (Debian package emscripten) is not installed"
# Builds that run at once (the two web tests) take turns at the build tree.
exec 9>build-web.lock
flock 9
scripts/build-web.sh "$assets" 4 >build-web.log 2>&1 || {
  tail -n 40 build-web.log
  echo "web test: the browser build failed (whole log: build-web.log)"
  exit 1
}
flock -u 9
if [ "$what" = raster ]; then
  exec node build-web/render_tests.js
fi
command -v chromium >/dev/null 2>&1 || skip "Chromium (Debian package chromium) is not installed"
# Two tests installing at once would both empty and fill tests/web/node_modules: one at a time.
flock 9
scripts/install-web-deps.sh
rc=$?
flock -u 9
[ $rc -eq 77 ] && skip "npm is not installed, so the test's Playwright driver cannot be"
[ $rc -ne 0 ] && exit $rc
if [ "$what" = mouse ]; then
  exec node tests/web/mouse_test.mjs
fi
exec node tests/web/web_test.mjs "$native"
