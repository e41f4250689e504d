#!/usr/bin/env bash
# Builds the Debian packages kivrel and kivrel-sim with dpkg-buildpackage (debian/) and leaves them,
# with their .changes and .buildinfo files, in OUTPUT_FOLDER (build/packages/ when not given).
# Usage: scripts/package.sh [OUTPUT_FOLDER]
# The build runs in a copy of the source tree in OUTPUT_FOLDER, because dpkg-buildpackage writes its
# results beside the source folder and its build files into debian/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
version=$(dpkg-parsechangelog -S Version)
out=$(realpath -m "${1:-build/packages}")
tree=$out/kivrel-$version
rm -rf "$tree"
rm -f "$out"/kivrel*_"$version"_*.deb "$out"/kivrel_"$version"_*.changes "$out"/kivrel_"$version"_*.buildinfo
mkdir -p "$tree"
tar --exclude='./build*' --exclude=./.git --exclude=./.cache --exclude="./$(realpath -m --relative-to=. "$out")" \
  -cf - . | tar -xf - -C "$tree"
# ccache, where installed, is used as Debian builds use it: through its compiler links.
if [ -d /usr/lib/ccache ]; then
  export PATH=/usr/lib/ccache:$PATH CCACHE_BASEDIR=$tree
fi
(cd "$tree" && dpkg-buildpackage -b -uc -us >"$out/build.log" 2>&1) || {
  tail -n 40 "$out/build.log" >&2
  echo "package.sh: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
rm -rf "$tree"
ls "$out"/*.deb
