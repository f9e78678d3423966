#!/usr/bin/env bash
# The checked runs that end scripts/test.sh, after the plain build's suite has passed: the suite
# once more under a German and a Turkish locale, short regression runs of the fuzz targets, and
# the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer. Each step prints how
# long it took. PROCTORA_FUZZ_SECONDS sets the length of each fuzz run (30 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${PROCTORA_FUZZ_SECONDS:-30}

timed() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

# A locale that is missing would silently run the suite in C again.
suite_under_locale() {
    locale -a | grep -qx "${1%.UTF-8}.utf8" || {
        echo "locale $1 is missing: run scripts/setup.sh" >&2
        return 1
    }
    LANG=$1 LC_ALL=$1 ctest --test-dir build --output-on-failure -j"$jobs"
}

fuzz_regression() {
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROCTORA_FUZZ=ON
    cmake --build build-fuzz -j"$jobs" --target fuzzers
    local fuzzer corpus found
    for fuzzer in FilePathFuzzer HistoryFuzzer ImportFuzzer LoaderFuzzer PrxToolFuzzer ReportFuzzer; do
        corpus=tests/fuzz/corpus/$(echo "${fuzzer%Fuzzer}" | tr '[:upper:]' '[:lower:]')
        # New inputs go to a scratch folder, so the committed corpus stays as it is.
        found=$(mktemp -d)
        # -len_control=0 tries long inputs from the start, so the format's limits are reached.
        build-fuzz/bin/$fuzzer -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
            -len_control=0 -max_len=1048576 \
            -print_final_stats=1 -artifact_prefix=build-fuzz/ "$found" "$corpus" \
            >"build-fuzz/$fuzzer.log" 2>&1 || {
            tail -50 "build-fuzz/$fuzzer.log"
            echo "$fuzzer failed; the input is in build-fuzz/" >&2
            rm -rf "$found"
            return 1
        }
        rm -rf "$found"
        echo "$fuzzer: $(grep -o 'average_exec_per_sec: *[0-9]*' "build-fuzz/$fuzzer.log" |
            grep -o '[0-9]*$') executions per second"
    done
}

sanitized_suite() {
    # Leaks only inside system libraries are suppressed; every other finding fails the test.
    export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROCTORA_SANITIZE=ON
    cmake --build build-asan -j"$jobs"
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

timed "suite under de_DE.UTF-8" suite_under_locale de_DE.UTF-8
timed "suite under tr_TR.UTF-8" suite_under_locale tr_TR.UTF-8
timed "fuzz regression runs" fuzz_regression
timed "suite with ASan and UBSan" sanitized_suite
