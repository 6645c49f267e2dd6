#!/usr/bin/env bash
# Word 97-2003 documents through the native Word 97-2003 engine against the office back
# end and LibreOffice's own .doc-to-.doc conversion, one run each, --jobs 1. Goal: the
# native engine at least 100x faster than the office back end.
#
#     bench/doc/doc_bench.sh [--build-dir DIR | --cli PATH] [--work DIR] [--set small|medium]
#
# The inputs are the generated .docx documents (generate_documents.py) converted to .doc
# by the office, plus the corpus's Word 97+ .doc files when MARROWBY_CORPUS names it.
# Each tool gets the same job: Arial, 12 pt, red, body, headers and footers. Times are per
# document, start-up included (what a user waits for).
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
[ -n "$work" ] || work="$(mktemp -d -t marrowby-doc-bench-XXXXXX)"
command -v soffice >/dev/null || { echo "needs soffice" >&2; exit 1; }
if [ -z "$cli" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build" --target marrowby-cli >/dev/null
    cli="$build/cli/marrowby-cli"
fi

python3 "$here/bench/generate_documents.py" "$work/docx" >/dev/null
mkdir -p "$work/doc"
soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to doc \
    --outdir "$work/doc" "$work/docx/$set_name"/*.docx >/dev/null 2>&1
corpus=${MARROWBY_CORPUS:-$here/../shared/corpus}
for file in "$corpus"/docx/bad/*.doc; do
    [ -f "$file" ] && ln -sf "$file" "$work/doc/corpus-$(basename "$file")"
done
docs=("$work/doc"/*.doc)
count=${#docs[@]}

seconds() { python3 -c 'import time; print(f"{time.monotonic():.6f}")'; }
per_document_ms() { python3 -c "print(f'{($2 - $1) * 1000 / $3:.2f}')"; }

run_cli() {
    local engine=$1 out="$work/out-$1"
    mkdir -p "$out"
    local start
    start=$(seconds)
    "$cli" --yes --jobs 1 --engine "$engine" --font Arial --size 12 --color FF0000 --out "$out" "${docs[@]}" \
        >/dev/null 2>&1 || true
    per_document_ms "$start" "$(seconds)" "$count"
}

native=$(run_cli native)
office=$(run_cli office)
mkdir -p "$work/out-soffice"
start=$(seconds)
soffice "-env:UserInstallation=file://$work/profile" --headless --convert-to doc \
    --outdir "$work/out-soffice" "${docs[@]}" >/dev/null 2>&1 || true
soffice_ms=$(per_document_ms "$start" "$(seconds)" "$count")

echo "| tool ($count .doc files, ms per document) | time |"
echo "|---|---|"
echo "| marrowby-cli --engine native | $native |"
echo "| marrowby-cli --engine office | $office |"
echo "| soffice --convert-to doc (no change) | $soffice_ms |"
python3 -c "print(f'office / native: {$office / max($native, 0.001):.0f}x')"
