#!/usr/bin/env bash
# Fuzzes the readers of outside text with libFuzzer (clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer on, assertions on) in build-fuzz/.
#
#   scripts/fuzz.sh [SECONDS [TARGET...]]   build the targets and run each for SECONDS
#                                           (default 30, or FUZZ_SECONDS); all by default
#   scripts/fuzz.sh keep TARGET FILE        add FILE (a finding) to TARGET's seed corpus,
#                                           where every build's ctest replays it
#
# Each run starts from a copy of the seed corpus (tests/fuzz/corpus/TARGET/) in
# build-fuzz/fuzz-work/TARGET/; a finding (a failed check, a crash, a sanitizer report, a
# timeout) is kept in its findings/ folder and fails the script. The targets are listed in
# tests/fuzz/CMakeLists.txt.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

if [ "${1:-}" = keep ]; then
    if [ $# -ne 3 ] || [ ! -d "$root/tests/fuzz/corpus/$2" ] || [ ! -f "$3" ]; then
        echo "usage: scripts/fuzz.sh keep TARGET FILE (TARGET one of: $(ls "$root/tests/fuzz/corpus"))" >&2
        exit 2
    fi
    kept="$root/tests/fuzz/corpus/$2/regression-$(sha1sum "$3" | cut -c1-12)"
    cp "$3" "$kept"
    echo "kept as ${kept#"$root"/}: commit it with the fix; ctest replays it as fuzz_$2_corpus"
    exit 0
fi

seconds=${1:-${FUZZ_SECONDS:-30}}
shift || true
"$root/scripts/setup-deps.sh" clang
if [ ! -f "$build/CMakeCache.txt" ]; then
    launcher=()
    if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQUORVEL_FUZZ=ON -DQUORVEL_SANITIZE=ON \
        -DQUORVEL_WERROR=ON "${launcher[@]}" >/dev/null
else
    cmake "$build" >/dev/null # picks up targets added since
fi
cmake --build "$build" --parallel "$(nproc)" --target quorvel_fuzzers

export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
while read -r name binary corpus dict maxlen; do
    [ -n "$name" ] || continue
    if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
    work="$build/fuzz-work/$name"
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/findings"
    cp "$corpus"/* "$work/corpus/"
    seeds=$(ls "$work/corpus" | wc -l)
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$work/findings/")
    if [ "$dict" != - ]; then options+=(-dict="$dict"); fi
    if [ "${maxlen:--}" != - ]; then options+=(-max_len="$maxlen"); fi
    status=0
    "$binary" "${options[@]}" "$work/corpus" >"$work/log" 2>&1 || status=$?

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$work/log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corpusSize=$(ls "$work/corpus" | wc -l)
    findings=$(ls "$work/findings")
    summary="${runs:-?} runs in ${seconds} s (${rate:-?}/s), coverage ${cov:-?} edges, ${ft:-?} features, corpus $seeds -> $corpusSize inputs"
    if [ "$status" -eq 0 ] && [ -z "$findings" ]; then
        echo "fuzz $name: $summary, no finding"
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "fuzz $name: FINDING (exit $status), $summary"
        grep -E 'check failed|ERROR: |runtime error|SUMMARY|^  ' "$work/log" | head -20 | sed 's/^/    /'
        for finding in $findings; do
            echo "    input:     $work/findings/$finding"
            echo "    reproduce: $binary $work/findings/$finding"
            echo "    keep it:   scripts/fuzz.sh keep $name $work/findings/$finding"
        done
        echo "    full log:  $work/log"
    fi
done <"$build/fuzz-targets.txt"

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
