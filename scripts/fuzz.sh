#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them, each for SECONDS (default 120),
# from its seeds in fuzz/seeds/NAME and, for the web harnesses, seeds gathered
# from the tests and resources (the pages of resources/ and the tests' inline
# pages; every gmsg message the tests, the ad component and its scripts name)
# into build/fuzz/seeds/NAME. What a run adds to the corpus stays in
# build/fuzz/corpus/NAME; a crashing input is written to build/fuzz/findings.
#
#   bash scripts/fuzz.sh [NAME|all] [SECONDS]     NAME: json gmsg plist html image
set -euo pipefail
cd "$(dirname "$0")/.."

harnesses=(json gmsg plist html image)
name="${1:-all}"
seconds="${2:-120}"
if [ "$name" != all ]; then
  if [[ ! " ${harnesses[*]} " =~ " $name " ]]; then
    echo "unknown harness \"$name\" (one of: ${harnesses[*]}, all)" >&2
    exit 2
  fi
  harnesses=("$name")
fi

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBARCODES_FUZZ=ON -DBARCODES_TESTS=OFF >/dev/null
cmake --build build/fuzz -j"${JOBS:-4}" --target "${harnesses[@]/#/fuzz_}"

# One seed file per line of standard input, in folder $1.
split_seeds() {
  mkdir -p "$1"
  local n=0 line
  while IFS= read -r line; do
    n=$((n + 1))
    printf '%s' "$line" >"$1/$n"
  done
}
rm -rf build/fuzz/seeds
mkdir -p build/fuzz/seeds/{json,gmsg,plist,html,image}
find resources -name '*.html' -exec cp {} build/fuzz/seeds/html/ \;
grep -rhoE '<(html|head|body|div|p|a|span|img|iframe|script|style|link|meta|canvas|table)[ >][^"]*' \
  tests --include='*.cpp' --include='*.h' | sort -u | split_seeds build/fuzz/seeds/html/tests
grep -rhoE "gmsg://[^\"' )<>]*" tests ads resources | sort -u | split_seeds build/fuzz/seeds/gmsg

mkdir -p build/fuzz/findings
status=0
for harness in "${harnesses[@]}"; do
  corpus="build/fuzz/corpus/$harness"
  mkdir -p "$corpus"
  echo "== fuzz_$harness for ${seconds}s"
  # LeakSanitizer cannot stop JavaScriptCore's threads (its tracer crashes):
  # the harnesses that run pages look for leaks in the tests instead.
  leaks=1
  [[ $harness == html || $harness == gmsg ]] && leaks=0
  ASAN_OPTIONS="detect_leaks=$leaks:${ASAN_OPTIONS:-}" \
    "build/fuzz/fuzz/fuzz_$harness" "$corpus" "fuzz/seeds/$harness" build/fuzz/seeds/"$harness" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$harness-" || status=1
done
exit $status
