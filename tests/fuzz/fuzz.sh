#!/usr/bin/env bash
# Fuzzes each target for a given time at low priority, growing a corpus outside the source tree,
# and prints libFuzzer's last status line (runs, coverage) for each.
# Usage: tests/fuzz/fuzz.sh FUZZ_BUILD SECONDS [TARGET...] (FUZZ_BUILD: build/fuzz, say)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
seconds="${2:?seconds per target}"
shift 2
targets=("${@:-bmp jpeg png webp gif tiff gallery catalogue settings page_title}")
for target in ${targets[*]}; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus" "$build/findings/$target"
    nice -n 19 "$build/tests/fuzz/${target}_fuzz" "$corpus" "$here/seeds/$target" \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target/" >"$build/$target.fuzz.log" 2>&1 ||
        echo "$target: FINDING, see $build/findings/$target and $build/$target.fuzz.log"
    echo "$target: $(grep -E '^#[0-9]+' "$build/$target.fuzz.log" | tail -1)"
    grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$build/$target.fuzz.log" || true
done
