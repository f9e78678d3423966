#!/usr/bin/env bash
# The house style the compiler does not check: clang-format's layout and the .clang-tidy checks
# (braces on every body, member names). Needs a configured build folder for the compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t units < <(git ls-files '*.cpp')
run-clang-tidy -quiet -p "$build" -j "$(nproc)" "${units[@]/#/$PWD/}" >"$build/clang-tidy.log" 2>&1 ||
    status=$?
if [ "${status:-0}" -ne 0 ] || grep -q "warning:\|error:" "$build/clang-tidy.log"; then
    grep -A3 "warning:\|error:" "$build/clang-tidy.log" | head -200
    echo "clang-tidy found problems (full log: $build/clang-tidy.log)" >&2
    exit 1
fi
