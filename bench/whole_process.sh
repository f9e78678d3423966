#!/usr/bin/env bash
# Times `prxtool check` on the largest module against `cat` of the same file, as whole
# processes, alternating the two so that a drifting machine slows both alike, and prints the
# median of the per-pair ratios. Usage: bench/whole_process.sh [PRXTOOL] [RUNS]
set -euo pipefail
prxtool=${1:-build/bin/prxtool}
runs=${2:-21}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
module="$folder/Largest.prx"
"$prxtool" largest "$module"
# Both read the file from the page cache, never from the disk.
cat "$module" >/dev/null
"$prxtool" check "$module" >/dev/null

# Microseconds from bash itself: a clock program would add a process of its own to each time.
ratios=()
for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/./}
    cat "$module" >/dev/null
    middle=${EPOCHREALTIME/./}
    "$prxtool" check "$module" >/dev/null
    end=${EPOCHREALTIME/./}
    ratios+=("$(((end - middle) * 1000 / (middle - start)))")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
printf 'Whole process: prxtool check / cat of the largest module, median of %d pairs: %d.%03d (target <= 5)\n' \
    "$runs" $((median / 1000)) $((median % 1000))
