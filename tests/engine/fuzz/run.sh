#!/usr/bin/env bash
# Builds one of the libFuzzer harnesses with clang and runs it on a copy of its corpus.
#   tests/engine/fuzz/run.sh plist|image|defaults|script [seconds, default 600]
# Any crash, sanitizer report, hang (over 10 s on one input) or use of over 2 GB is a finding;
# libFuzzer then stops and writes the input as crash-*, leak-*, oom-* or timeout-* in the
# current folder.
set -euo pipefail
cd "$(dirname "$0")/../../.."
name=${1:?which harness: plist, image, defaults or script}
seconds=${2:-600}
out=${TMPDIR:-/tmp}/salon-fuzz-$name
mkdir -p "$out/corpus"
engine_sources=$(find engine -name '*.cpp' -not -path '*/sdl/*')
case $name in
  plist) harness=tests/engine/fuzz/plist_fuzz.cpp; corpus=(assets/particles/*.plist)
         extra=(-dict=tests/engine/fuzz/plist.dict) ;;
  image) harness=tests/engine/fuzz/image_fuzz.cpp; corpus=(tests/engine/fuzz/corpus/image/*)
         extra=() ;;
  defaults) harness=tests/engine/fuzz/defaults_fuzz.cpp; corpus=(tests/engine/fuzz/corpus/defaults/*)
         extra=() ;;
  script) harness=tests/app/fuzz/script_fuzz.cpp; corpus=(tests/app/fuzz/corpus/*)
         extra=(-dict=tests/app/fuzz/script.dict)
         engine_sources="$engine_sources app/script_runner.cpp app/trace.cpp app/globals.cpp" ;;
  *) echo "unknown harness '$name'" >&2; exit 2 ;;
esac
flags=(-std=c++20 -g -O1 -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
       -I. -isystem /usr/include/stb)
# As in the build: the image library's own code wraps its sums (see CMakeLists.txt).
clang++ "${flags[@]}" -fwrapv -fno-sanitize=signed-integer-overflow -c \
  engine/render/picture_decoder.cpp -o "$out/picture_decoder.o"
engine_sources=${engine_sources//engine\/render\/picture_decoder.cpp/}
# shellcheck disable=SC2086
clang++ "${flags[@]}" -fsanitize=fuzzer "$harness" $engine_sources "$out/picture_decoder.o" \
  -lpugixml -lstb -lz -lpthread -o "$out/fuzz"
cp "${corpus[@]}" "$out/corpus/"
status=0
"$out/fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "${extra[@]}" \
  "$out/corpus" >"$out/log" 2>&1 || status=$?
tail -n 5 "$out/log"
echo "the whole log: $out/log"
exit $status
