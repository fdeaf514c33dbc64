#!/bin/sh
# Plays the end-to-end script of every built level at one surface size (1080x2400 unless
# SIZE is set), every frame drawn, through build/bench/scene_frames (Release build first).
# The scripts are written for that size by bench/level_scripts.sh; screenshot lines are
# dropped.
#   bench/scene_frames.sh [options of scene_frames, e.g. --passes 7]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
size=${SIZE:-1080x2400}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sh "$here/bench/level_scripts.sh" "$build/assets" "$work" "$size"
list=""
# In the order of the levels, as a player goes through them.
for f in $(ls "$work"/level*/*.txt | sort -V); do
  grep -v '^shot ' "$f" > "$f.play"
  list="$list $f.play"
done
# shellcheck disable=SC2086
"$build/bench/scene_frames" --assets "$build/assets" --size "$size" "$@" $list
