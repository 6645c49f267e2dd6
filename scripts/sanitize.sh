#!/usr/bin/env bash
# Builds everything a second time with AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-asan, or the folder given) and runs the whole test suite there. Any finding
# fails its test: UBSan stops at the first report, ASan and LeakSanitizer (on, as each
# test's environment sets it) exit non-zero.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-build-asan}
"$here/scripts/build.sh" "$dir" -DMARROWBY_SANITIZE=ON -DMARROWBY_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
ctest --test-dir "$here/$dir" --output-on-failure --parallel "$(nproc)"
