#!/usr/bin/env bash
# Builds Quorvel and its tests with clang 14 under AddressSanitizer (leak detection included)
# and UndefinedBehaviorSanitizer in build-sanitize/ (assertions on, warnings as errors), and
# runs every test headless there. The first report of either ends the process that raised
# it with an error, so the test fails. Extra arguments go to ctest, e.g. -R rules_.
# SANITIZE_DISPLAY=x11 runs the tests on the real X11 platform under Xvfb instead of the
# offscreen one (the system's D-Bus library then leaks, suppressed below).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"
"$root/scripts/setup-deps.sh" clang

if [ ! -f "$build/CMakeCache.txt" ]; then
    launcher=()
    if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DQUORVEL_SANITIZE=ON -DQUORVEL_WERROR=ON \
        "${launcher[@]}" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"

# Child processes (the fake engine) inherit these. Leaks inside Qt and system libraries
# are suppressed one by one in the file below; ours never are.
export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
if [ "${SANITIZE_DISPLAY:-}" = x11 ]; then
    export QT_QPA_PLATFORM=xcb
    exec xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
