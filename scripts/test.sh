#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer, and the suites without widgets once more under
# ThreadSanitizer. The programs are linked once more with link-time optimisation, which refuses a
# broken one-definition rule. With clang present, each fuzz target then runs for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/format.sh --check
export QT_QPA_PLATFORM=offscreen
for kind in release sanitize tsan; do
  echo "== $kind build"
  scripts/build.sh "$kind"
  case "$kind" in
    release)  scripts/check-namespaces.py build
              ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300 ;;
    sanitize) ctest --test-dir build-sanitize --output-on-failure -j "$(nproc)" --timeout 300 ;;
    # Each suite carries its executable's name as label; the widget suite is not built there.
    tsan)     ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" --timeout 300 -L '_tests$' -LE gui ;;
  esac
done
echo "== one-definition check"
scripts/build.sh odr
if command -v clang++ >/dev/null; then
  echo "== fuzz build"
  scripts/fuzz.sh run 20
else
  echo "== no clang++: fuzz targets skipped"
fi
