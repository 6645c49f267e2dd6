#!/usr/bin/env bash
# The office back end on the 2,000-page document saved as .doc (about 13 MB):
# `marrowby-cli --jobs 1` changing name, size and colour against LibreOffice merely
# converting the same file .doc to .doc. Goal: within 2x of the conversion.
#
#     bench/office/large_doc_bench.sh [--build-dir DIR | --cli PATH] [--work DIR] [--runs N]
#
# Runs alternate (marrowby-cli, conversion, marrowby-cli, ...); each time is a whole run,
# office start included, and the medians are compared. The conversion has a profile of
# its own, written once before the runs.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build="$here/build-bench"
work=""
runs=3
cli=""
while (($#)); do
    case "$1" in
        --build-dir) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --cli) cli=$2; shift 2 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[ -n "$work" ] || work="$(mktemp -d -t marrowby-large-doc-XXXXXX)"
command -v soffice >/dev/null || { echo "needs soffice" >&2; exit 1; }
if [ -z "$cli" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" --target marrowby-cli marrowby-office >/dev/null
    cli="$build/cli/marrowby-cli"
fi

profile="file://$work/convert-profile"
if [ ! -f "$work/doc/large-01.doc" ]; then
    python3 "$here/bench/generate_documents.py" "$work/docx" >/dev/null
    soffice "-env:UserInstallation=$profile" --headless --convert-to doc --outdir "$work/doc" \
        "$work/docx/large/large-01.docx" >/dev/null 2>&1
fi
source="$work/doc/large-01.doc"

seconds() { python3 -c 'import time; print(f"{time.monotonic():.3f}")'; }
elapsed() { python3 -c "print(f'{$2 - $1:.1f}')"; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

ours=() theirs=()
for ((i = 1; i <= runs; i++)); do
    rm -rf "$work/out" "$work/converted" && mkdir -p "$work/out" "$work/converted"
    start=$(seconds)
    "$cli" --yes --jobs 1 --font Arial --size 12 --color FF0000 --out "$work/out" "$source" >/dev/null 2>&1 ||
        { echo "marrowby-cli failed on $source" >&2; exit 1; }
    ours+=("$(elapsed "$start" "$(seconds)")")
    start=$(seconds)
    soffice "-env:UserInstallation=$profile" --headless --convert-to doc --outdir "$work/converted" "$source" \
        >/dev/null 2>&1
    theirs+=("$(elapsed "$start" "$(seconds)")")
    echo "run $i: marrowby-cli ${ours[-1]} s, conversion ${theirs[-1]} s (load $(cut -d' ' -f1 /proc/loadavg))"
done
m=$(median "${ours[@]}")
c=$(median "${theirs[@]}")
echo "median: marrowby-cli $m s, LibreOffice .doc to .doc $c s, ratio $(python3 -c "print(f'{$m / $c:.2f}')")x (goal <= 2x)"
