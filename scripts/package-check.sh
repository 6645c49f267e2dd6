#!/usr/bin/env bash
# Builds the Debian package from the build tree (default: build), unpacks it into a scratch
# root and checks what it installs: the command line runs and changes a sample document,
# the desktop entry and the AppStream metadata validate, the dependencies were found.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/${1:-build}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package-check: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(find "$scratch/out" -maxdepth 1 -name 'marrowby_*.deb' -print -quit)
[ -n "$deb" ] || fail "cpack made no marrowby_*.deb"
echo "package-check: $(basename "$deb")"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libzip4 libpugixml1v5; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
dpkg-deb -f "$deb" Recommends | grep -q 'libreoffice-writer' || fail "Recommends lacks the office suite"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for file in bin/marrowby bin/marrowby-cli \
    share/applications/app.marrowby.Marrowby.desktop share/metainfo/app.marrowby.Marrowby.metainfo.xml \
    share/icons/hicolor/scalable/apps/app.marrowby.Marrowby.svg \
    share/icons/hicolor/48x48/apps/app.marrowby.Marrowby.png \
    share/man/man1/marrowby.1.gz share/man/man1/marrowby-cli.1.gz \
    share/bash-completion/completions/marrowby-cli lib/marrowby/marrowby-office.so; do
    [ -f "$usr/$file" ] || fail "missing /usr/$file"
done
[ ! -e "$usr/bin/Samples" ] || fail "samples installed beside the executables"

"$usr/bin/marrowby-cli" --version | grep -q "marrowby-cli" || fail "marrowby-cli --version"
samples="$usr/share/marrowby/Samples"
sample=$(find "$samples" -maxdepth 1 -name '*.docx' -print -quit)
[ -n "$sample" ] || fail "no sample document in /usr/share/marrowby/Samples"
mkdir "$scratch/results"
"$usr/bin/marrowby-cli" --font "DejaVu Sans" --size 14 --out "$scratch/results" "$sample" >/dev/null
[ -s "$scratch/results/$(basename "$sample")" ] || fail "marrowby-cli wrote no result"
cmp -s "$sample" "$scratch/results/$(basename "$sample")" && fail "the result equals the sample"
# A format only the office changes: the installed program finds its office module.
if [ -x /usr/lib/libreoffice/program/soffice ]; then
    printf '{\\rtf1\\ansi{\\fonttbl\\f0 Times New Roman;}\\f0\\fs24 Package check\\par}\n' >"$scratch/office.rtf"
    "$usr/bin/marrowby-cli" --font "DejaVu Sans" --out "$scratch/results" "$scratch/office.rtf" >/dev/null ||
        fail "marrowby-cli did not change an .rtf document through the office module"
    grep -q "DejaVu Sans" "$scratch/results/office.rtf" || fail "the .rtf result lacks the new font"
fi

desktop-file-validate "$usr/share/applications/app.marrowby.Marrowby.desktop"
appstreamcli validate --no-net --strict "$usr/share/metainfo/app.marrowby.Marrowby.metainfo.xml" >/dev/null
man --warnings -l "$usr/share/man/man1/marrowby-cli.1.gz" >/dev/null
man --warnings -l "$usr/share/man/man1/marrowby.1.gz" >/dev/null
bash -n "$usr/share/bash-completion/completions/marrowby-cli"
echo "package-check: passed"
