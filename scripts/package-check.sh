#!/usr/bin/env bash
# Builds the Debian packages from the build tree (default: build) and checks them:
# lintian reports no error on either; marrowby names no UNO library among its
# dependencies and recommends marrowby-office, which depends on the UNO runtime and
# recommends LibreOffice Writer; both carry the copyright (CLI11's licence included) and
# the changelog; neither has maintainer scripts; no program or module carries a library
# search path, and each is position-independent with relocations bound at start, checked
# string calls and a guarded stack. Then it unpacks them into a scratch root:
# marrowby alone changes a .docx, answers --help and --version without a display, and
# its desktop entry, AppStream metadata (with the licence and a screenshot) and manual
# pages validate; with marrowby-office unpacked too, an .rtf is changed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/${1:-build}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "package-check: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$scratch/out" >/dev/null)
deb=$(find "$scratch/out" -maxdepth 1 -name 'marrowby_*.deb' -print -quit)
office_deb=$(find "$scratch/out" -maxdepth 1 -name 'marrowby-office_*.deb' -print -quit)
[ -n "$deb" ] || fail "cpack made no marrowby_*.deb"
[ -n "$office_deb" ] || fail "cpack made no marrowby-office_*.deb"
echo "package-check: $(basename "$deb") $(basename "$office_deb")"

command -v lintian >/dev/null || fail "needs lintian (scripts/install-deps.sh)"
lintian --fail-on error "$deb" "$office_deb" || fail "lintian reports errors"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libzip4 libpugixml1v5; do
    grep -q "$library" <<<"$depends" || fail "marrowby: Depends lacks $library: $depends"
done
! grep -Eq 'uno|\bure\b' <<<"$depends" || fail "marrowby depends on the UNO runtime: $depends"
dpkg-deb -f "$deb" Recommends | grep -q 'marrowby-office' || fail "marrowby does not recommend marrowby-office"
office_depends=$(dpkg-deb -f "$office_deb" Depends)
version=$(dpkg-deb -f "$deb" Version)
for dependency in "marrowby (= $version)" ure libuno-cppu3 libuno-sal3 libuno-cppuhelpergcc3-3; do
    grep -qF "$dependency" <<<"$office_depends" || fail "marrowby-office: Depends lacks $dependency: $office_depends"
done
dpkg-deb -f "$office_deb" Recommends | grep -q 'libreoffice-writer-nogui' ||
    fail "marrowby-office does not recommend libreoffice-writer-nogui"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
office_root="$scratch/office-root"
dpkg-deb -x "$office_deb" "$office_root"
usr="$root/usr"
for file in bin/marrowby bin/marrowby-cli \
    share/applications/app.marrowby.Marrowby.desktop share/metainfo/app.marrowby.Marrowby.metainfo.xml \
    share/icons/hicolor/scalable/apps/app.marrowby.Marrowby.svg \
    share/icons/hicolor/48x48/apps/app.marrowby.Marrowby.png \
    share/man/man1/marrowby.1.gz share/man/man1/marrowby-cli.1.gz \
    share/bash-completion/completions/marrowby-cli \
    share/doc/marrowby/copyright share/doc/marrowby/changelog.Debian.gz; do
    [ -f "$usr/$file" ] || fail "marrowby: missing /usr/$file"
done
module=lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/marrowby/marrowby-office.so
for file in "$module" share/doc/marrowby-office/copyright share/doc/marrowby-office/changelog.Debian.gz; do
    [ -f "$office_root/usr/$file" ] || fail "marrowby-office: missing /usr/$file"
done
[ -z "$(find "$usr" -name marrowby-office.so)" ] || fail "the office module is in marrowby"
[ ! -e "$usr/bin/Samples" ] || fail "samples installed beside the executables"
# The module is no library on the loader's path: no maintainer scripts run ldconfig for it.
for package in "$deb" "$office_deb"; do
    ! dpkg-deb -I "$package" | grep -Eq '^ +[0-9]+ bytes, +[0-9]+ lines +\*? *(pre|post)(inst|rm)' ||
        fail "$(basename "$package") has maintainer scripts"
done
grep -q "CLI11" "$usr/share/doc/marrowby/copyright" && grep -q "License: BSD-3-clause" "$usr/share/doc/marrowby/copyright" ||
    fail "the copyright file lacks CLI11's licence"
# Debian's hardening: position-independent programs, relocations read-only and bound at
# start, checked string and memory calls, a guarded stack.
for binary in "$usr/bin/marrowby" "$usr/bin/marrowby-cli" "$office_root/usr/$module"; do
    ! readelf -d "$binary" | grep -Eq 'RUNPATH|RPATH' || fail "$(basename "$binary") carries a library search path"
    readelf -d "$binary" | grep -Eq 'BIND_NOW|FLAGS_1.*NOW' || fail "$(basename "$binary") is not bound at start"
    readelf -l "$binary" | grep -q GNU_RELRO || fail "$(basename "$binary") has no read-only relocations"
    readelf -h "$binary" | grep -Eq 'Type: +DYN' || fail "$(basename "$binary") is not position-independent"
    symbols=$(nm -D --undefined-only "$binary")
    grep -Eq '__[a-z]+_chk@' <<<"$symbols" || fail "$(basename "$binary") calls no checked functions"
    grep -q '__stack_chk_fail@' <<<"$symbols" || fail "$(basename "$binary") has no stack protector"
done

# Help and the version need no display (an empty DISPLAY: the usual platform cannot start).
DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb "$usr/bin/marrowby" --help | grep -q "Usage:" ||
    fail "marrowby --help without a display"
DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM=xcb "$usr/bin/marrowby" --version | grep -q "marrowby" ||
    fail "marrowby --version without a display"
"$usr/bin/marrowby-cli" --version | grep -q "marrowby-cli" || fail "marrowby-cli --version"

# marrowby alone changes a .docx.
samples="$usr/share/marrowby/Samples"
sample=$(find "$samples" -maxdepth 1 -name '*.docx' -print -quit)
[ -n "$sample" ] || fail "no sample document in /usr/share/marrowby/Samples"
mkdir "$scratch/results"
"$usr/bin/marrowby-cli" --font "DejaVu Sans" --size 14 --out "$scratch/results" "$sample" >/dev/null
[ -s "$scratch/results/$(basename "$sample")" ] || fail "marrowby-cli wrote no result"
cmp -s "$sample" "$scratch/results/$(basename "$sample")" && fail "the result equals the sample"

# A format only the office changes: without marrowby-office the run says what to install;
# with it unpacked beside, the installed program finds its module.
if [ -x /usr/lib/libreoffice/program/soffice ]; then
    printf '{\\rtf1\\ansi{\\fonttbl\\f0 Times New Roman;}\\f0\\fs24 Package check\\par}\n' >"$scratch/office.rtf"
    if "$usr/bin/marrowby-cli" --font "DejaVu Sans" --out "$scratch/results" "$scratch/office.rtf" \
        >"$scratch/no-office.txt" 2>&1; then
        fail "marrowby alone claims to have changed an .rtf document"
    fi
    grep -q "marrowby-office" "$scratch/no-office.txt" || fail "without the module, no word of marrowby-office"
    [ ! -e "$scratch/results/office.rtf" ] || fail "marrowby alone wrote an .rtf result"
    cp -a "$office_root/." "$root/"
    "$usr/bin/marrowby-cli" --font "DejaVu Sans" --out "$scratch/results" "$scratch/office.rtf" >/dev/null ||
        fail "marrowby-cli did not change an .rtf document through the office module"
    grep -q "DejaVu Sans" "$scratch/results/office.rtf" || fail "the .rtf result lacks the new font"
fi

metainfo="$usr/share/metainfo/app.marrowby.Marrowby.metainfo.xml"
desktop-file-validate "$usr/share/applications/app.marrowby.Marrowby.desktop"
appstreamcli validate --no-net --strict "$metainfo" >/dev/null
grep -q "<project_license>MIT</project_license>" "$metainfo" || fail "AppStream names no project licence"
grep -q "<screenshot type=\"default\">" "$metainfo" || fail "AppStream has no screenshot"
man --warnings -l "$usr/share/man/man1/marrowby-cli.1.gz" >/dev/null
man --warnings -l "$usr/share/man/man1/marrowby.1.gz" >/dev/null
bash -n "$usr/share/bash-completion/completions/marrowby-cli"
echo "package-check: passed"
