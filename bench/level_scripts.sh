#!/bin/sh
# Writes the end-to-end script of every built level for one surface size into a folder:
# OUT/levelN/*.txt, each with its screenshot lines writing into its own folder. The scripts
# come from their generators in tests/scenes/scripts (each takes an output folder and a
# size).
#   bench/level_scripts.sh ASSET_DIR OUT WxH
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
assets=$1 out=$2 size=$3
scripts=$here/tests/scenes/scripts

for gen in "$scripts"/level*_gen.py; do
  level=$(basename "$gen" _gen.py)
  mkdir -p "$out/$level"
  # With an output folder a generator prints its script; one that writes several scripts
  # writes them all there, its own name among them.
  # The pedicure's generator reads the sizes of its built panel pictures first.
  case $level in
    level5) python3 "$gen" "$assets" "$out/$level" "$size" > "$out/$level/printed" ;;
    *) python3 "$gen" "$out/$level" "$size" > "$out/$level/printed" ;;
  esac
  if [ -f "$out/$level/$level.txt" ]; then
    rm "$out/$level/printed"
  else
    mv "$out/$level/printed" "$out/$level/$level.txt"
  fi
done
# The henna levels share one generator, told the level first.
for level in 7 8; do
  mkdir -p "$out/level$level"
  python3 "$scripts/henna_gen.py" "$level" "$out/level$level" "$size" \
    > "$out/level$level/level$level.txt"
done
