#!/usr/bin/env bash
# Peak resident memory of the game in its window, pass by pass: the Release build's window
# (build/spotlight-salon, under xvfb-run when there is no display) plays the whole game at
# 1080x2400 in real time (tests/playthrough/whole_game_1080x2400.txt), then the second- and
# third-pass scripts by turns in the same game, and the kernel's high-water mark is read and
# started afresh at the end of every pass. Sounds are decoded as with a sound card (SDL's
# dummy device) unless SDL_AUDIODRIVER says otherwise. A pass takes about ten minutes.
#   bench/window_memory.sh [PASSES]        (5 by default; BUILD=DIR for another build)
# Prints one line a pass (its peak, what is resident at its end, and the level-end fanfares
# heard: a pass that went astray hears fewer and played less of the game), then
# `peak_rss_mb=<pass 1>,<pass 2>,...`.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build}
passes=${1:-5}
first=$here/tests/playthrough/whole_game_1080x2400.txt
# Passes 2, 4... and 3, 5...: the dress-up's item worn last cannot be chosen again.
again=("$here/tests/playthrough/second_pass_1080x2400.txt" "$here/tests/playthrough/third_pass_1080x2400.txt")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A pass ends at its script's last `state` line, which prints a line of the trace.
grep -v '^quit\|^shot' "$first" > "$work/play.txt"
for p in $(seq 2 "$passes"); do grep -v '^quit\|^shot' "${again[p % 2]}" >> "$work/play.txt"; done
echo quit >> "$work/play.txt"
ends=() n=0
n=$((n + $(grep -c '^state' "$first"))); ends+=("$n")
for p in $(seq 2 "$passes"); do n=$((n + $(grep -c '^state' "${again[p % 2]}"))); ends+=("$n"); done

run=()
[ -n "${DISPLAY:-}" ] || run=(xvfb-run -a -s "-screen 0 1200x2500x24")
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# The game writes its own process id first, so its memory is read and not the wrapper's.
"${run[@]}" sh -c 'echo $$ > "$0"; exec "$@"' "$work/pid" "$build/spotlight-salon" \
  --assets "$build/assets" --size 1080x2400 --no-ads --script "$work/play.txt" \
  2> "$work/stderr" |
  {
    seen=0 pass=0 pid="" peaks="" fanfares=0
    mb() { awk -v k="$1:" '$1 == k { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
    while IFS= read -r line; do
      if [ -z "$pid" ]; then
        pid=$(cat "$work/pid")
        echo 5 > "/proc/$pid/clear_refs"
      fi
      case $line in
        *'sound play "Level_Complete_Done.mp3"'*) fanfares=$((fanfares + 1)) ;;
        *" state "*)
          seen=$((seen + 1))
          if [ "$seen" = "${ends[$pass]}" ]; then
            peak=$(mb VmHWM) rss=$(mb VmRSS)
            pass=$((pass + 1))
            echo "pass $pass of $passes: peak $peak MB, resident at its end $rss MB," \
              "$fanfares level-end fanfares"
            fanfares=0
            peaks="$peaks${peaks:+,}$peak"
            echo 5 > "/proc/$pid/clear_refs"
          fi
          ;;
      esac
    done
    if [ "$pass" != "$passes" ]; then
      echo "window_memory: the game stopped after $pass of $passes passes:" >&2
      tail -5 "$work/stderr" >&2
      exit 1
    fi
    echo "peak_rss_mb=$peaks"
  }
