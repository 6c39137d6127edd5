#!/usr/bin/env bash
# Runs every fuzz target once over its seed corpus and its crashers, as a regression test.
# Usage: tests/fuzz/run-corpus.sh FUZZ_BUILD (build/fuzz of the normal build, or a build
# configured with CXX=clang++ -DKARDWERK_FUZZ=ON)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?build folder}"
# Logs, and whatever libFuzzer writes for a failing input, stay in a folder of this run's own.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
for target in bmp jpeg png webp gif tiff gallery catalogue settings page_title; do
    inputs=("$here/seeds/$target")
    [ -d "$here/crashers/$target" ] && inputs+=("$here/crashers/$target")
    files=$(find "${inputs[@]}" -type f | wc -l)
    # libFuzzer runs files given by name once each and stops at the first failure.
    find "${inputs[@]}" -type f -print0 |
        xargs -0 "$build/tests/fuzz/${target}_fuzz" -rss_limit_mb=2048 -artifact_prefix="$scratch/" \
            >/dev/null 2>"$scratch/${target}_fuzz.log" ||
        { cat "$scratch/${target}_fuzz.log"; echo "${target}_fuzz failed" >&2; exit 1; }
    echo "${target}_fuzz: $files files, no finding"
done
