#!/usr/bin/env bash
# The house style the compiler does not check: the layers' include order, clang-format's layout,
# the .clang-tidy checks (braces on every body, member names) and clazy's Qt checks. Needs a
# configured build folder for the compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# The layers, lowest first. A folder includes its own files and those of lower layers, never
# those of a folder beside it or above it. Tests, benchmarks and the tour stand outside.
layers=("core" "tools widgets" "exam results editor" "history" "shell")
declare -A rank
for i in "${!layers[@]}"; do
    for folder in ${layers[$i]}; do
        rank[$folder]=$i
    done
done
order=$(printf ' < %s' "${layers[@]}")
upward=0
while IFS=: read -r file line text; do
    own=${file%%/*}
    [[ $text =~ ^#include\ \"([^/\"]+)/ ]] && target=${BASH_REMATCH[1]} || continue
    [ -n "${rank[$own]:-}" ] && [ -n "${rank[$target]:-}" ] && [ "$target" != "$own" ] || continue
    if [ "${rank[$target]}" -ge "${rank[$own]}" ]; then
        echo "$file:$line: $own/ may not include $target/ (layers: ${order:3})" >&2
        upward=1
    fi
done < <(git grep -n '^#include "[^/"]*/' -- '*.cpp' '*.h')
[ "$upward" -eq 0 ] || exit 1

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

# Qt's own pitfalls (detaching copies, wrong connects, slow string use) in the desktop code, at
# clazy's levels 0 and 1; no check of them is turned off.
mapfile -t desktop < <(git ls-files 'widgets/*.cpp' 'exam/*.cpp' 'results/*.cpp' 'editor/*.cpp' 'history/*.cpp' 'shell/*.cpp')
printf '%s\n' "${desktop[@]}" |
    xargs -P "$(nproc)" -n 4 clazy-standalone -p "$build" -checks=level0,level1 \
        >"$build/clazy.log" 2>&1 || status=$?
if [ "${status:-0}" -ne 0 ] || grep -q "warning:\|error:" "$build/clazy.log"; then
    grep -A3 "warning:\|error:" "$build/clazy.log" | head -200
    echo "clazy found problems (full log: $build/clazy.log)" >&2
    exit 1
fi
