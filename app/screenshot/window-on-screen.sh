#!/usr/bin/env bash
# window-on-screen.sh BUILD_DIR OUTPUT_DIR
# Pictures of the window on virtual X screens (Xvfb), to look at by eye: a dark desktop
# theme, with and without the skin file, and a 1600 x 1000 screen at 200 % scale. Needs
# xvfb-run; builds make_screenshot first.
set -euo pipefail
build=${1:?build folder}
out=${2:?output folder}
mkdir -p "$out"
cmake --build "$build" --target make_screenshot
tool="$build/app/make_screenshot"

shot() { # NAME SCREEN SCALE OPTIONS...
    local name=$1 screen=$2 scale=$3
    shift 3
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale QT_QPA_PLATFORMTHEME= \
        xvfb-run -a -s "-screen 0 ${screen}x24" "$tool" --screen "$@" "$out/$name.png"
    echo "$out/$name.png"
}

shot light-1280x800 1280x800 1
shot dark-1280x800 1280x800 1 --dark
shot dark-skin-1280x800 1280x800 1 --dark --skin
shot scale200-1600x1000 1600x1000 2
shot scale200-dark-1600x1000 1600x1000 2 --dark
