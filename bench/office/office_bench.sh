#!/usr/bin/env bash
# The office back end on Word 97-2003 documents: marrowby-cli (one office kept for the
# run) against LibreOffice driven by anchors/office_fonts.py, with one office start per
# document and with one office for the batch. Goal: marrowby-cli within 1.2x of the
# anchor's one office for the batch, since it is the same engine kept alive.
#
#     bench/office/office_bench.sh [--build-dir DIR | --cli PATH] [--work DIR] [--set small|medium]
#
# The .doc inputs are the generated .docx documents (generate_documents.py) converted by
# the office. Each tool gets the same job: Arial, 12 pt, red, body, headers and footers.
# Times are per document, office start included (what a user waits for): marrowby-cli's
# whole run divided by its documents; the anchor's batch by its own clock (its start and
# every document, not the set-up start that writes its profile); per-document starts,
# the median document. Every tool writes the result in the source's format.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build="$here/build-bench"
work=""
set_name=small
cli=""
while (($#)); do
    case "$1" in
        --build-dir) build=$2; shift 2 ;;
        --work) work=$2; shift 2 ;;
        --set) set_name=$2; shift 2 ;;
        --cli) cli=$2; shift 2 ;;
        *) echo "unknown argument: $1" >&2; exit 2 ;;
    esac
done
[ -n "$work" ] || work="$(mktemp -d -t marrowby-office-bench-XXXXXX)"
for tool in soffice python3 cmake; do
    command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
/usr/bin/python3 -c "import uno" 2>/dev/null || { echo "needs python3-uno" >&2; exit 1; }

if [ -z "$cli" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" --target marrowby-cli >/dev/null
    cli="$build/cli/marrowby-cli"
fi

python3 "$here/bench/generate_documents.py" "$work/docx" >/dev/null
mkdir -p "$work/doc"
soffice "-env:UserInstallation=file://$work/convert-profile" --headless --convert-to doc \
    --outdir "$work/doc" "$work/docx/$set_name"/*.docx >/dev/null 2>&1
docs=("$work/doc"/*.doc)
count=${#docs[@]}

seconds() { python3 -c 'import sys,time; print(f"{time.monotonic():.6f}")'; }
per_document_ms() { python3 -c "print(f'{($2 - $1) * 1000 / $3:.1f}')"; }

mkdir -p "$work/out-marrowby" "$work/out-batch" "$work/out-per-doc"
start=$(seconds)
"$cli" --yes --jobs 1 --font Arial --size 12 --color FF0000 --out "$work/out-marrowby" "${docs[@]}" >/dev/null 2>&1
marrowby=$(per_document_ms "$start" "$(seconds)" "$count")

# The anchor's own clock: its office start and every document, without the start
# that first writes its profile (set-up, as the anchor says).
batch=$(/usr/bin/python3 "$here/bench/anchors/office_fonts.py" --mode batch --font Arial --size 12 --color FF0000 \
    --out "$work/out-batch" "${docs[@]}" |
    python3 -c "import sys; print(f'{sum(float(l.split(chr(9))[1]) for l in sys.stdin) * 1000 / $count:.1f}')")

per_doc=$(/usr/bin/python3 "$here/bench/anchors/office_fonts.py" --mode per-document --font Arial --size 12 \
    --color FF0000 --out "$work/out-per-doc" "${docs[@]}" |
    python3 -c 'import sys,statistics; print(f"{statistics.median(float(l.split(chr(9))[1]) for l in sys.stdin) * 1000:.1f}")')

ratio=$(python3 -c "print(f'{$marrowby / $batch:.2f}')")
goal=$(python3 -c "print('met' if $marrowby <= 1.2 * $batch else 'MISSED')")
echo "| Comparison ($count .doc documents, set $set_name) | ms per document |"
echo "|---|---|"
echo "| marrowby-cli --jobs 1, office back end | $marrowby |"
echo "| LibreOffice, one office for the batch (anchor) | $batch |"
echo "| LibreOffice, one office start per document (anchor, median) | $per_doc |"
echo "| marrowby-cli / one office for the batch | ${ratio}x (goal <= 1.2x: $goal) |"
