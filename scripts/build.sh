#!/usr/bin/env bash
# Configures and builds one build tree: scripts/build.sh [release|sanitize|tsan|odr] [TARGET...]
# (every target of the kind when none is named).
#   release   build/           everything, -O2
#   sanitize  build-sanitize/  everything, AddressSanitizer and UndefinedBehaviorSanitizer, -O0
#   tsan      build-tsan/      the suites without widgets, ThreadSanitizer, -O1 (Qt's own locks are
#                              not instrumented here, so the widget suite would only report false races)
#   odr       build-odr/       the programs only, link-time optimised at -O0: the linker then sees every
#                              type of every translation unit and refuses two different definitions of
#                              one name (-Werror=odr), which an ordinary link lets through unseen
# Debug information is line tables only (-g1): enough for backtraces and sanitizer reports, and
# a fifth less build time than full information. The package strips it in any case.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
targets=()
case "$kind" in
  release)  dir=build;          flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG") ;;
  sanitize) dir=build-sanitize; flags=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKIVREL_SANITIZE=ON
                                       -DKIVREL_BENCHMARKS=OFF) ;;
  tsan)     dir=build-tsan;     flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
                                       -DKIVREL_TSAN=ON -DKIVREL_BENCHMARKS=OFF)
            targets=(--target kivrel_platform_tests kivrel_link_tests kivrel_configurator_core_tests kivrel_base_core_tests
                     kivrel_rover_core_tests kivrel_sim_tests kivrel_upgrade_tests kivrel_params_tests) ;;
  odr)      dir=build-odr;      flags=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O0 -g0 -flto=auto -Wodr"
                                       "-DCMAKE_EXE_LINKER_FLAGS=-flto=auto -Wodr -Werror=odr" -DBUILD_TESTING=OFF)
            targets=(--target KivrelBaseMainPC KivrelRoverPC kivrel-sim kivrel-fw kivrel-ports kivrel-params) ;;
  *) echo "usage: $0 [release|sanitize|tsan|odr]" >&2; exit 2 ;;
esac
# ccache, where installed, makes rebuilds in other worktrees of the same sources cheap.
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD"
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
