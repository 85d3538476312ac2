#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them, each for SECONDS (default 120),
# from its seeds in fuzz/seeds/NAME and seeds gathered into
# build/fuzz/seeds/NAME: the pages and scripts of resources/, the tests'
# inline pages and small pages of the system's documentation folder; every
# gmsg message the tests, the ad component and its scripts name; the images
# and property lists of resources/. The words of fuzz/NAME.dict go with it
# where there is one. What a run adds to the corpus stays in
# build/fuzz/corpus/NAME; a crashing, hanging or memory-eating input is
# written to build/fuzz/findings.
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

# libFuzzer comes with clang's runtime libraries (Debian: clang, libclang-rt-dev).
if ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer,address,undefined -o /dev/null - 2>/dev/null; then
  echo "fuzz.sh needs clang++ with libFuzzer (Debian: apt-get install clang libclang-rt-dev)" >&2
  exit 2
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
# Every string literal of the C++ sources $2... that holds an HTML tag, as a
# seed file in folder $1: raw strings whole, over their lines, and a run of
# adjacent ordinary literals joined, with its escapes read.
page_seeds() {
  mkdir -p "$1"
  local folder="$1"
  shift
  perl -0777 -e '
    my ($folder, $n) = (shift, 0);
    for my $file (@ARGV) {
      open my $in, "<", $file or next;
      my $source = <$in>;
      while ($source =~ /R"([^(\s]{0,16})\((.*?)\)\1"|((?:"(?:[^"\\\n]|\\.)*"\s*)+)/gs) {
        my $page = $2 // join "", map {
          s/\\(["\x27\\?])/$1/g; s/\\n/\n/g; s/\\t/\t/g; s/\\r/\r/g; $_
        } $3 =~ /"((?:[^"\\\n]|\\.)*)"/g;
        next unless $page =~ /<[a-zA-Z!]/;
        open my $out, ">", "$folder/" . ++$n or die;
        print $out $page;
      }
    }' "$folder" "$@"
}
# Gathered afresh into a folder of this run, then put in place of the
# seeds of the harnesses it runs (another run may be reading the others).
seeds="build/fuzz/seeds.$$"
rm -rf "$seeds"
mkdir -p "$seeds"/{json,gmsg,plist,html,image} build/fuzz/seeds
find resources \( -name '*.html' -o -name '*.xhtml' \) -exec cp -t "$seeds/html" {} +
find resources -name '*.js' -print0 | while IFS= read -r -d '' script; do
  { echo '<html><body><script>'; cat "$script"; echo '</script></body></html>'; } \
    >"$seeds/html/$(basename "$script").html"
done
page_seeds "$seeds/html/tests" $(find tests \( -name '*.cpp' -o -name '*.h' \))
# Real pages no one here wrote: small HTML pages of the system's documentation.
mkdir -p "$seeds/html/doc"
find /usr/share/doc -type f -name '*.html' -size -40k 2>/dev/null | sort | head -n 300 |
  while IFS= read -r page; do cp "$page" "$seeds/html/doc/$(printf '%s' "$page" | cksum | cut -d' ' -f1).html"; done
grep -rhoE "gmsg://[^\"' )<>]*" tests ads resources | sort -u | split_seeds "$seeds/gmsg"
find resources -name '*.png' -exec cp -t "$seeds/image" {} +
find resources -name '*.plist' -exec cp -t "$seeds/plist" {} +

for harness in "${harnesses[@]}"; do
  rm -rf "build/fuzz/seeds/$harness"
  mv "$seeds/$harness" "build/fuzz/seeds/$harness"
done
rm -rf "$seeds"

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
  dict=()
  [ -f "fuzz/$harness.dict" ] && dict=(-dict="fuzz/$harness.dict")
  ASAN_OPTIONS="detect_leaks=$leaks:${ASAN_OPTIONS:-}" \
    "build/fuzz/fuzz/fuzz_$harness" "$corpus" "fuzz/seeds/$harness" build/fuzz/seeds/"$harness" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -detect_leaks="$leaks" \
    -artifact_prefix="build/fuzz/findings/$harness-" "${dict[@]}" || status=1
done
exit $status
