#!/bin/sh
# Screenshots of every level's steps at 540x960, 768x1024 and 1080x2400, taken by two builds
# of the game (each with its own asset tree), compared picture by picture with
# build/bench/compare_pictures: whether a change leaves every scene looking the same.
#   bench/compare_screenshots.sh BEFORE_BUILD [AFTER_BUILD (default build)] [--all]
# The screenshots stay in $SHOTS (a fresh temporary folder unless set) to be looked at.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
before=$1
after=${2:-$here/build}
shift $(($# < 2 ? $# : 2))
shots=${SHOTS:-$(mktemp -d)}
for side in before after; do
  eval "build=\$$side"
  for size in 540x960 768x1024 1080x2400; do
    dir=$shots/$side/$size
    sh "$here/bench/level_scripts.sh" "$build/assets" "$dir" "$size"
    for f in "$dir"/level*/*.txt; do
      # Each play starts as a fresh installation: nothing saved by an earlier one.
      home=$(mktemp -d)
      "$build/spotlight-salon" --headless --size "$size" --assets "$build/assets" \
        --writable "$home" --script "$f" > "$f.trace" 2>&1 ||
        echo "$side $size: $(basename "$f") ended with an error (see $f.trace)"
      rm -rf "$home"
    done
  done
done
echo "screenshots in $shots"
"$here/build/bench/compare_pictures" "$@" "$shots/before" "$shots/after"
