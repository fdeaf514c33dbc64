#!/usr/bin/env bash
# Builds the browser version into build-web/ (Release): the game compiled to WebAssembly with
# Debian's Emscripten, with the asset tree a native build generated packed beside it.
# Usage: scripts/build-web.sh ASSET_DIR [JOBS]. Exits 77 (after one line) when Emscripten is
# not installed, so callers can tell "cannot build here" from a failed build.
set -euo pipefail
cd "$(dirname "$0")/.."
assets=$(realpath "${1:?usage: scripts/build-web.sh ASSET_DIR [JOBS]}")
jobs=${2:-$(nproc 2>/dev/null || echo 2)}
if ! command -v emcmake >/dev/null 2>&1; then
  echo "build-web: Emscripten (Debian package emscripten) is not installed; no browser build"
  exit 77
fi
# Emscripten's own JavaScript tools need Debian's node modules, which this machine's Node
# does not look for by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The tree keeps the asset tree it was first given while that is there (the test's and the
# player's builds generate the same files), so switching callers does not repack them.
configured=$(sed -n 's/^SALON_WEB_ASSETS:PATH=//p' build-web/CMakeCache.txt 2>/dev/null || true)
if [ -z "$configured" ] || [ ! -d "$configured" ]; then
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DSALON_WEB_ASSETS="$assets" >/dev/null
fi
cmake --build build-web -j"$jobs"
