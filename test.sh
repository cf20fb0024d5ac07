#!/usr/bin/env bash
# Builds Glossarion and runs every test through CTest; exits non-zero on any failure.
#   ./test.sh          everything: the normal build, then the code without windows built with
#                      AddressSanitizer and UndefinedBehaviorSanitizer (clang), and a short run
#                      of every fuzz target
#   ./test.sh --quick  the normal build and its tests only
set -euo pipefail
cd "$(dirname "$0")"

quick=0
[ "${1:-}" = "--quick" ] && quick=1

./scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== includes and layers"
python3 scripts/check-layers.py

echo "== build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
echo "== tests"
# A private sound server with a null output and a sine input for the audio tests, stopped on exit.
pulse_dir=$(mktemp -d "${TMPDIR:-/tmp}/glossarion-pulse.XXXXXX")
trap './scripts/pulse-test-server.sh stop "$pulse_dir"' EXIT
eval "$(./scripts/pulse-test-server.sh start "$pulse_dir")"
(cd build && ctest --output-on-failure -j "$jobs")

[ "$quick" = 1 ] && exit 0

echo "== sanitizer build (clang, ASan + UBSan, no windows) with the fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DGLOSSARION_GUI=OFF -DGLOSSARION_SANITIZE=ON -DGLOSSARION_FUZZ=ON -DGLOSSARION_BENCH=OFF \
  >/dev/null
cmake --build build-sanitize -j "$jobs"
echo "== sanitizer tests and fuzzing"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j "$jobs")
