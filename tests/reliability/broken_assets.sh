#!/usr/bin/env bash
# Breaks the files a level's end-to-end script loads, one at a time, and plays the script on
# each broken tree: the game must run the script to its end, name the broken file in one log
# line, and still finish the level, except where a placeholder cannot stand in (listed).
#
#   broken_assets.sh BIN ASSETS SCRIPT SIZE EXPECT MODE SHARD/SHARDS SKIP [INCOMPLETE_OK...]
#
# MODE is deleted, empty or random (random bytes of the file's own length). The files are
# those the script looks up in a clean run (SALON_TRACE_ASSETS), split into SHARDS parts so
# that the parts run side by side; this run takes part SHARD (from 1). SKIP is "-" or a
# comma-separated list of other scripts (of earlier levels) whose files are left out here,
# since their own runs break them already (the title screen, the map, the frame). INCOMPLETE_OK are
# names after which the level need not finish, because a placeholder picture is smaller than
# the real one and the script's taps miss it.
set -uo pipefail
bin=$1 assets=$2 script=$3 size=$4 expect=$5 mode=$6 shard=${7%/*} shards=${7#*/} skip=$8
shift 8
incomplete_ok=" $* "

work=$(mktemp -d "${TMPDIR:-/tmp}/salon-broken-XXXXXX")
trap 'rm -rf "$work"' EXIT
# A tree of links to the real files: one is swapped for a broken one at a time.
cp -rs "$(cd "$assets" && pwd)" "$work/assets"

run() {  # [script], by default the level's own
  mkdir -p "$work/writable"
  "$bin" --headless --size "$size" --assets "$work/assets" --writable "$work/writable" \
    --script "${1:-$script}" 2>"$work/err"
  local rc=$?
  rm -rf "$work/writable"
  return $rc
}

# What a clean run loads, each name once, in the order first looked up.
clean=$(SALON_TRACE_ASSETS=1 run) || { echo "the clean run failed"; cat "$work/err"; exit 1; }
grep -qF "$expect" <<<"$clean" || { echo "the clean run does not finish: no '$expect'"; exit 1; }
loaded() { sed -n 's/^t=[0-9.]* asset "\(.*\)"$/\1/p' | awk '!seen[$0]++'; }
others=""
if [ "$skip" != "-" ]; then
  IFS=, read -ra earlier <<<"$skip"
  for e in "${earlier[@]}"; do others+=$(SALON_TRACE_ASSETS=1 run "$e" | loaded)$'\n'; done
fi
mapfile -t all < <(loaded <<<"$clean" | grep -vxF -f <(printf '%s' "$others" | grep .) || true)
names=()
for i in "${!all[@]}"; do
  [ $((i % shards + 1)) -eq "$shard" ] && names+=("${all[$i]}")
done

failures=0
checked=0
for name in "${names[@]}"; do
  file=$(find "$work/assets" -name "$name" -print -quit)
  if [ -z "$file" ]; then
    echo "FAIL $name: not in the asset tree"
    failures=$((failures + 1))
    continue
  fi
  real=$(readlink "$file")
  rm "$file"
  case $mode in
    deleted) ;;
    empty) : >"$file" ;;
    random) head -c "$(stat -c %s "$real")" /dev/urandom >"$file" ;;
  esac
  out=$(run)
  rc=$?
  rm -f "$file"
  ln -s "$real" "$file"
  checked=$((checked + 1))
  logs=$(grep -F " log " <<<"$out" | grep -cF "\"$name\"")
  if [ $rc -ne 0 ]; then
    echo "FAIL $name ($mode): exit status $rc"
    tail -n 20 "$work/err"
    failures=$((failures + 1))
  elif [ "$logs" -ne 1 ]; then
    echo "FAIL $name ($mode): $logs log lines name it"
    grep -F " log " <<<"$out" | head -n 5
    failures=$((failures + 1))
  elif ! grep -qF "$expect" <<<"$out"; then
    if [[ $incomplete_ok == *" $name "* ]]; then
      echo "note $name ($mode): the level cannot be finished with its placeholder (known)"
    else
      echo "FAIL $name ($mode): the level did not finish (no '$expect')"
      failures=$((failures + 1))
    fi
  fi
done
echo "$checked of ${#all[@]} files the script loads $mode (part $shard of $shards), $failures failures"
[ "$checked" -gt 0 ] && [ "$failures" -eq 0 ]
