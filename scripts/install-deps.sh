#!/usr/bin/env bash
# Installs the Debian packages the game, its asset pipeline and its tests need.
# Only what is missing is installed; as root directly, otherwise through sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev            # window, input and the presentation texture
  libsdl2-mixer-dev      # music and effects (MP3)
  libstb-dev             # image decoding/encoding and TrueType rasterising
  libpugixml-dev         # particle property lists
  zlib1g-dev             # a bounded first look at a picture's compressed data
  librsvg2-dev libcairo2-dev  # SVG art rendered to PNG at build time
  espeak-ng              # voice lines
  sox libsox-fmt-all     # effect and music synthesis
  lame                   # gapless MP3 encoding
  fonts-open-sans        # the game's bold font
  libgtest-dev libgmock-dev googletest  # tests
  libbenchmark-dev       # benchmarks
  libpixman-1-dev        # the compositor the render benchmark compares its frame with
  linux-perf valgrind    # profiling the benchmarks
  xdg-utils xdg-user-dirs  # opening links and files, the pictures folder
  xvfb xauth             # a virtual screen for windowed runs without a display (xvfb-run)
)

# The browser build and its test. When one of these cannot be installed, the rest of the game
# still builds and tests: the browser build and its tests then skip, each saying why.
WEB_PACKAGES=(
  emscripten             # the browser build (compiles our own code to WebAssembly)
  chromium               # the browser the web test drives, headless
  nodejs                 # the web build's tools, its local server and its test
)

missing_of() {
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$p"
    fi
  done
}
mapfile -t missing < <(missing_of "${PACKAGES[@]}")
mapfile -t missing_web < <(missing_of "${WEB_PACKAGES[@]}")

if [ ${#missing[@]} -eq 0 ] && [ ${#missing_web[@]} -eq 0 ]; then
  exit 0
fi

[ ${#missing[@]} -gt 0 ] && echo "install-deps: installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  echo "install-deps: not root, using sudo"
  SUDO=(sudo)
fi
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q)

# apt waits for the dpkg lock by itself (DPkg::Lock::Timeout), but not for the package lists'
# or the archives' lock, which another package manager (an unattended upgrade, a second
# set-up) may hold: wait for those too, up to ten minutes, instead of failing at once.
apt_run() {
  local waited=0 log
  log=$(mktemp)
  while true; do
    if "${APT[@]}" "$@" 2>"$log"; then
      cat "$log" >&2
      rm -f "$log"
      return 0
    fi
    if grep -q "Could not get lock" "$log" && [ "$waited" -lt 600 ]; then
      if [ "$waited" -eq 0 ]; then
        echo "install-deps: another package manager holds a lock ($(grep -o '/var/[^ ]*lock' "$log" | head -n 1)); waiting for it"
      fi
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    return 1
  done
}
apt_run update
if [ ${#missing[@]} -gt 0 ]; then
  apt_run install --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_web[@]} -gt 0 ]; then
  echo "install-deps: installing missing packages for the browser build: ${missing_web[*]}"
  if ! apt_run install --no-install-recommends "${missing_web[@]}"; then
    echo "install-deps: cannot install ${missing_web[*]}: the browser build and its tests will be skipped"
  fi
fi
