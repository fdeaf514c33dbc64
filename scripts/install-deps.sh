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
  librsvg2-dev libcairo2-dev  # SVG art rendered to PNG at build time
  espeak-ng              # voice lines
  sox libsox-fmt-all     # effect and music synthesis
  lame                   # gapless MP3 encoding
  fonts-open-sans        # the game's bold font
  libgtest-dev libgmock-dev googletest  # tests
  libbenchmark-dev       # benchmarks
  xdg-utils xdg-user-dirs  # opening links and files, the pictures folder
  xvfb xauth             # a virtual screen for windowed runs without a display (xvfb-run)
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
else
  echo "install-deps: not root, using sudo"
  SUDO=(sudo)
fi
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q)
"${APT[@]}" update
"${APT[@]}" install --no-install-recommends "${missing[@]}"
