#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz/
# and runs each for SECONDS (default 60), one after the other, at the lowest priority. Every target
# starts from its seed inputs in tests/fuzz/corpus/<target>; what it learns stays in
# build-fuzz/corpus/<target> for the next run. An input that crashes, leaks, takes more than a
# second or more than 512 MB is kept in build-fuzz/findings/ and makes the script fail.
#
#   scripts/fuzz.sh [SECONDS]        FUZZ_TARGETS="fuzz_csv fuzz_base64" limits the run to those
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;; esac

scripts/install-deps.sh fuzz
clangxx=$(command -v clang++-14 || command -v clang++)
nice -n 19 cmake -S tests/fuzz -B build-fuzz -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice -n 19 cmake --build build-fuzz -j2

targets=${FUZZ_TARGETS:-}
if [ -z "$targets" ]; then
    for source in tests/fuzz/fuzz_*.cpp; do
        targets="$targets $(basename "$source" .cpp)"
    done
fi
mkdir -p build-fuzz/findings
failed=""
summary=""
for target in $targets; do
    name=${target#fuzz_}
    work=build-fuzz/corpus/$name
    mkdir -p "$work"
    dict=""
    [ -f "tests/fuzz/$name.dict" ] && dict="-dict=tests/fuzz/$name.dict"
    log=build-fuzz/$target.log
    echo "== $target: $seconds s"
    # shellcheck disable=SC2086
    if nice -n 19 "build-fuzz/$target" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=512 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" $dict \
        "$work" "tests/fuzz/corpus/$name" >"$log" 2>&1; then
        result=clean
    else
        result="FAILED (see $log)"
        failed="$failed $target"
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    line=$(printf '%-26s %12s runs  %s' "$target" "${runs:-?}" "$result")
    echo "$line"
    summary="$summary$line
"
done
printf '\n%s' "$summary"
if [ -n "$failed" ]; then
    echo "Findings in build-fuzz/findings/ from:$failed" >&2
    exit 1
fi
