#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (and the sanitizers) in build-fuzz and runs
# each for a while (default 60 seconds), seeded from the document corpus read in place.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
corpus=${MARROWBY_CORPUS:-$here/../shared/corpus}
build="$here/build-fuzz"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMARROWBY_FUZZ=ON -DMARROWBY_SANITIZE=ON -DMARROWBY_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets --parallel "$(nproc)"

seeds=()
for folder in "$corpus/docx" "$corpus/docx/bad"; do
    [ -d "$folder" ] && seeds+=("$folder")
done
mkdir -p "$build/fuzz-artifacts"
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    # New inputs go to a scratch folder (libFuzzer writes only to the first one); the
    # seed folders are only read.
    scratch=$(mktemp -d)
    echo "== $(basename "$target") for ${seconds}s"
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/" "$scratch" "${seeds[@]}" || status=$?
    rm -rf "$scratch"
done
exit "$status"
