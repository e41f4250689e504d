#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ (ASan, UBSan, libFuzzer) and runs them.
#   scripts/fuzz.sh                    build only
#   scripts/fuzz.sh run [SECONDS]      each target SECONDS (default 20) from the seed corpus, as
#                                      many at a time as there are cores
#   scripts/fuzz.sh run 3600 TARGET    one target for an hour (longer runs: see docs/fuzzing.md)
# Inputs a run finds go to build-fuzz/corpus/<target>; the seeds in fuzz/corpus stay untouched.
# A failing input is written as build-fuzz/crash-* and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(FrameSyncFuzzer ProfileFuzzer ParamFileFuzzer TextToNumberFuzzer MessageCatalogueFuzzer BaseEngineFuzzer
         RoverEngineFuzzer)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DKIVREL_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target kivrel_fuzzers
[ "${1:-}" = run ] || exit 0
seconds=${2:-20}
[ -n "${3:-}" ] && targets=("$3")
# The engines list ports: a private runtime folder, and a port map of their own (set by the targets).
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# Files are written with fsync; on a memory file system that costs nothing, so the targets that
# write files run many times more inputs.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
# One target: its output in build-fuzz/<target>.log, its executions in the last line.
run_target() {
  local target=$1 log=build-fuzz/$1.log
  mkdir -p "build-fuzz/corpus/$target"
  if ! (cd build-fuzz && "fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
          -print_final_stats=1 "corpus/$target" "../fuzz/corpus/$target") >"$log" 2>&1; then
    tail -n 40 "$log"
    echo "== $target: FAILED (input and log in build-fuzz/)" >&2
    return 1
  fi
  echo "== $target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') executions in ${seconds} s"
}
# As many targets at a time as there are cores; each one is a single process.
failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
