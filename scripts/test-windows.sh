#!/usr/bin/env bash
# Runs the Windows build's tests (scripts/build-windows.sh first) under Wine, with a Wine
# profile of its own in build-windows/, the offscreen platform plugin and quiet Wine.
# Extra arguments go to ctest. Tests that are POSIX by nature are not built for Windows
# (the tests' CMakeLists say which and why).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out="$here/build-windows"
host=x86_64-w64-mingw32

if [ ! -f "$out/build/CTestTestfile.cmake" ]; then
    echo "test-windows: no Windows build; run scripts/build-windows.sh first" >&2
    exit 1
fi

windows_path() { printf 'Z:%s' "${1//\//\\}"; }

export WINEPREFIX="$out/wineprefix"
export WINEDEBUG=-all
# No prompts to install Wine's .NET and HTML engines (nothing here needs them), and no
# menu entries or file associations made in the desktop of the user running the tests.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
# The DLLs the test programs need, where they lie after the build.
export WINEPATH="$(windows_path "$out/deps/bin");$(windows_path "$out/qt6-mingw/bin");$(windows_path "/usr/lib/gcc/$host/12-posix");$(windows_path "/usr/$host/lib")"
export QT_PLUGIN_PATH="$(windows_path "$out/qt6-mingw/plugins")"
export QT_QPA_PLATFORM=offscreen

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "test-windows: making the Wine profile (once)" >&2
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi

status=0
ctest --test-dir "$out/build" --output-on-failure --parallel "$(nproc)" "$@" || status=$?
wineserver --kill >/dev/null 2>&1 || true
exit "$status"
