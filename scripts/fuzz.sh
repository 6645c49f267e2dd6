#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (and the sanitizers) in build-fuzz and runs
# each for a while (default 60 seconds). A target with a folder of its own seeds in
# tests/fuzz/seeds/<target> starts from those (and from tests/fuzz/<target>.dict);
# the others are seeded from the document corpus, read in place.
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
corpus=${MARROWBY_CORPUS:-$here/../shared/corpus}
build="$here/build-fuzz"

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMARROWBY_FUZZ=ON -DMARROWBY_SANITIZE=ON -DMARROWBY_BENCH=OFF >/dev/null
cmake --build "$build" --target fuzz_targets --parallel "$(nproc)"

mkdir -p "$build/fuzz-artifacts"
status=0
failures=()
for target in "$build"/tests/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name=$(basename "$target")
    seeds=()
    options=()
    if [ -d "$here/tests/fuzz/seeds/$name" ]; then
        seeds+=("$here/tests/fuzz/seeds/$name")
    else
        for folder in "$corpus/docx" "$corpus/docx/bad"; do
            [ -d "$folder" ] && seeds+=("$folder")
        done
    fi
    [ -f "$here/tests/fuzz/$name.dict" ] && options+=("-dict=$here/tests/fuzz/$name.dict")
    # New inputs go to a scratch folder (libFuzzer writes only to the first one); the
    # seed folders are only read.
    scratch=$(mktemp -d)
    echo "== $name for ${seconds}s"
    log="$build/fuzz-artifacts/$name.log"
    "$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$name-" "${options[@]}" "$scratch" "${seeds[@]}" 2>&1 |
        tee "$log" || { status=${PIPESTATUS[0]}; failures+=("$name"); }
    rm -rf "$scratch"
done
# A finding is repeated last, where a log cut to its end still shows it, with the input
# that makes it in base64 (the run's folder may be gone by the time anyone looks).
for name in "${failures[@]}"; do
    echo "== $name failed; its report:"
    sed -n '/^==[0-9]*==\(ERROR\|WARNING\)\|^ERROR: libFuzzer\|^SUMMARY/,$p' "$build/fuzz-artifacts/$name.log" |
        grep -v '^#' | head -n 60
    for artifact in "$build/fuzz-artifacts/$name"-*; do
        [ -f "$artifact" ] && [ "$(stat -c %s "$artifact")" -le 65536 ] || continue
        echo "-- $(basename "$artifact") (gzip, base64):"
        gzip -9 -c "$artifact" | base64 -w 120
    done
done
exit "$status"
