#!/bin/sh
# Plays the end-to-end script of every built level at one surface size (1080x2400 unless
# SIZE is set), every frame drawn, through build/bench/scene_frames (Release build first).
# The scripts are written for that size by their generators in tests/scenes/scripts (each
# takes an output folder and a size; screenshot lines are dropped). A level whose script has
# no generator is played from its script as written, with the points that depend on the
# screen's height moved for the size (see tall_points below).
#   bench/scene_frames.sh [options of scene_frames, e.g. --passes 7]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
size=${SIZE:-1080x2400}
scripts=$here/tests/scenes/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for gen in "$scripts"/level*_gen.py; do
  level=$(basename "$gen" _gen.py)
  mkdir -p "$work/$level"
  # With an output folder a generator prints its script; one that writes several scripts
  # writes them all there, its own name among them.
  # The pedicure's generator reads the sizes of its built panel pictures first.
  case $level in
    level5) python3 "$gen" "$build/assets" "$work/$level" "$size" > "$work/$level/printed" ;;
    *) python3 "$gen" "$work/$level" "$size" > "$work/$level/printed" ;;
  esac
  if [ -f "$work/$level/$level.txt" ]; then
    rm "$work/$level/printed"
  else
    mv "$work/$level/printed" "$work/$level/$level.txt"
  fi
done
# The three points of level 1's script that follow the screen's height, for a 540x960 script
# (iDiffY 170.67): the map's button and the dustbin stand iDiffY lower, the next button
# iDiffYBtn (iDiffY, at most 260) higher.
if [ -f "$scripts/level1.txt" ] && [ ! -f "$scripts/level1_gen.py" ]; then
  mkdir -p "$work/level1"
  w=${size%x*} h=${size#*x}
  awk -v w="$w" -v h="$h" '
    BEGIN { d = h / (w / 768) > 1024 ? (h / (w / 768) - 1024) / 2 : 0; b = d < 260 ? d : 260 }
    $1 == "tap" && $2 == 415 && $3 == 9.33 { $3 = sprintf("%.2f", 180 - d) }
    $1 == "tap" && $2 == 735 && $3 == 1029.67 { $3 = sprintf("%.2f", 1024 + b - 165) }
    ($1 == "move" || $1 == "up") && $2 == 660 && $3 == -5.67 { $3 = sprintf("%.2f", 165 - d) }
    { print }' "$scripts/level1.txt" > "$work/level1/level1.txt"
fi
list=""
for f in "$work"/level*/*.txt; do
  grep -v '^shot ' "$f" > "$f.play"
  list="$list $f.play"
done
# shellcheck disable=SC2086
"$build/bench/scene_frames" --assets "$build/assets" --size "$size" "$@" $list
