#!/usr/bin/env bash
# Builds Glossarion and runs every test through CTest; exits non-zero on any failure.
#   ./test.sh          everything: the normal build, then the Debian packages (checked with
#                      lintian and used read-only by a learner), the code without windows built
#                      with AddressSanitizer and UndefinedBehaviorSanitizer (clang), and a short
#                      run of every fuzz target
#   ./test.sh --quick  the normal build and its tests only
set -euo pipefail
cd "$(dirname "$0")"

quick=0
[ "${1:-}" = "--quick" ] && quick=1

./scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# Each stage's wall and CPU time (user + system, of every process the stage ran), printed at the
# end whatever the outcome.
stage_lines=()
stage_name=""
stage_times=$(mktemp "${TMPDIR:-/tmp}/glossarion-times.XXXXXX")
cpu_total=0
cpu_now() { # sets cpu_total: the CPU seconds of this shell's finished children so far
  # Builtins only: a pipe or $( ) would run `times` in a subshell that has no children.
  times >"$stage_times"
  cpu_total=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, "m"); s += t[1] * 60 + t[2] } }
                   END { printf "%.1f", s }' "$stage_times")
}
stage_end() {
  [ -n "$stage_name" ] || return 0
  cpu_now
  local wall=$((SECONDS - stage_wall))
  local cpu
  cpu=$(awk -v a="$cpu_total" -v b="$stage_cpu" 'BEGIN { printf "%.1f", a - b }')
  stage_lines+=("$(printf '%-44s %5d s wall %8.1f s CPU' "$stage_name" "$wall" "$cpu")")
  stage_name=""
}
stage() {
  stage_end
  echo "== $1"
  stage_name="$1"
  stage_wall=$SECONDS
  cpu_now
  stage_cpu=$cpu_total
}
print_stages() {
  stage_end
  cpu_now
  echo "== time by stage"
  printf '%s\n' "${stage_lines[@]}"
  printf 'total %d s wall, %s s CPU\n' "$SECONDS" "$cpu_total"
  rm -f "$stage_times"
}

trap print_stages EXIT

stage "includes and layers"
python3 scripts/check-layers.py

stage "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
stage "tests"
# A private sound server with a null output and a sine input for the audio tests, stopped on exit.
pulse_dir=$(mktemp -d "${TMPDIR:-/tmp}/glossarion-pulse.XXXXXX")
trap './scripts/pulse-test-server.sh stop "$pulse_dir"; print_stages' EXIT
eval "$(./scripts/pulse-test-server.sh start "$pulse_dir")"
(cd build && ctest --output-on-failure -j "$jobs")

[ "$quick" = 1 ] && exit 0

stage "Debian packages: lintian, a learner on the unpacked read-only installation"
./scripts/check-packages.sh build

stage "sanitizer build (clang, ASan + UBSan, no windows) with the fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DGLOSSARION_GUI=OFF -DGLOSSARION_SANITIZE=ON -DGLOSSARION_FUZZ=ON -DGLOSSARION_BENCH=OFF \
  >/dev/null
cmake --build build-sanitize -j "$jobs"
stage "sanitizer tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j "$jobs" -LE fuzz)
stage "fuzzing"
(cd build-sanitize && ctest --output-on-failure -j "$jobs" -L fuzz)
