#!/usr/bin/env bash
# Builds the Debian package from a built tree and checks it: desktop entries, metainfo, MIME types,
# device rules, icons, the package's contents and fields, then installs it, starts the rover program
# from the installed path (directly and through the desktop launcher) and removes it again.
# Usage: scripts/package-check.sh [BUILD_DIR]   (installing needs root; run by .ci/run)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
src=$PWD

fail() { echo "package-check: $*" >&2; exit 1; }
step() { echo "-- $*"; }

step "desktop entries, metainfo, MIME types, manual pages"
desktop-file-validate "$build"/packaging/*.desktop
appstreamcli validate --no-net "$build"/packaging/*.metainfo.xml
xmllint --noout packaging/kivrel-mime.xml
for page in packaging/man/*.1; do
  warnings=$(preconv "$page" | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page: $warnings"
done

step "device rules"
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify packaging/udev/60-kivrel.rules
else
  echo "udevadm verify is not available here; the rules parser test (kivrel_packaging_tests) checks them"
fi

step "scalable icons against the painted ones"
for app in io.kivrel.KivrelBaseMainPC io.kivrel.KivrelRoverPC; do
  rsvg-convert -w 128 -h 128 "packaging/icons/$app.svg" -o "$build/packaging/$app-svg.png"
  # RMSE as a fraction; anti-aliasing alone stays well below 0.02.
  rmse=$( (compare -metric RMSE "$build/packaging/icons/128x128-$app.png" "$build/packaging/$app-svg.png" null: 2>&1 || true) |
         sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v r="$rmse" 'BEGIN { exit !(r != "" && r < 0.02) }' || fail "$app.svg differs from the painted icon (RMSE $rmse)"
done

step "building the package"
rm -f "$build"/kivrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kivrel_*.deb)

step "package contents and fields of $deb"
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
expected=(
  /usr/bin/KivrelBaseMainPC /usr/bin/KivrelRoverPC /usr/bin/kivrel-sim /usr/bin/kivrel-ports
  /usr/libexec/kivrel/kivrel-desktop-start
  /usr/share/applications/io.kivrel.KivrelBaseMainPC.desktop
  /usr/share/applications/io.kivrel.KivrelRoverPC.desktop
  /usr/share/metainfo/io.kivrel.KivrelBaseMainPC.metainfo.xml
  /usr/share/metainfo/io.kivrel.KivrelRoverPC.metainfo.xml
  /usr/share/mime/packages/kivrel.xml
  /usr/lib/udev/rules.d/60-kivrel.rules
  /usr/share/man/man1/KivrelBaseMainPC.1.gz /usr/share/man/man1/KivrelRoverPC.1.gz
  /usr/share/man/man1/kivrel-sim.1.gz /usr/share/man/man1/kivrel-ports.1.gz
  /usr/share/doc/kivrel/README.md /usr/share/doc/kivrel/device-access.md
)
for app in io.kivrel.KivrelBaseMainPC io.kivrel.KivrelRoverPC; do
  expected+=(/usr/share/icons/hicolor/scalable/apps/$app.svg)
  for size in 16 24 32 48 64 128; do expected+=(/usr/share/icons/hicolor/${size}x$size/apps/$app.png); done
done
[ -n "$(ls "$build"/upgrade/kivrel-fw 2>/dev/null)" ] && expected+=(/usr/bin/kivrel-fw)
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done
# Nothing outside /usr, and nothing of the build or test trees.
grep -v '^/usr/' <<<"$contents" | grep -vxF '/' && fail "files outside /usr"
grep -E 'test|bench|icon-export' <<<"$contents" && fail "build or test files in the package"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6network6 qt6-qpa-plugins libusb-1.0-0 "fonts-wqy-microhei | fonts-noto-cjk"; do
  grep -qF "$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] || fail "Recommends is not qt6-translations-l10n"
for script in postinst postrm; do dpkg-deb -I "$deb" $script >/dev/null || fail "no $script"; done

if [ "$(id -u)" -ne 0 ]; then
  echo "package-check: not root, install and removal skipped"
  exit 0
fi

step "install"
export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
cleanup() {
  dpkg-query -W -f='${Status}' kivrel 2>/dev/null | grep -q "install ok installed" &&
    apt-get remove -y -qq kivrel >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cleanup
apt-get install -y -qq --no-install-recommends "$src/$deb" >/dev/null
[ -x /usr/bin/KivrelRoverPC ] || fail "/usr/bin/KivrelRoverPC missing after install"
grep -q 'application/x-kivrel-rover-params' /usr/share/mime/globs2 2>/dev/null ||
  echo "note: the MIME database was not updated (shared-mime-info not installed)"

step "start the installed rover program under Xvfb"
mkdir -p "$work/runtime" "$work/home/.config" "$work/cwd"
chmod 700 "$work/runtime"
printf '[Ports]\r\nAutomatic=0\r\n' > "$work/ports.ini"
# Starts PROGRAM ARGS... in the current folder under Xvfb, waits for its window, asks it to quit.
run_until_window() {
  env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
      KIVREL_PORT_MAP="$work/ports.ini" \
      xvfb-run -a -s '-screen 0 1280x800x24' bash -c '
        "$@" & pid=$!
        for _ in $(seq 100); do
          xdotool search --name "^KivrelRoverPC$" >/dev/null 2>&1 && break
          kill -0 $pid 2>/dev/null || { echo "the program ended before its window showed" >&2; exit 1; }
          sleep 0.1
        done
        xdotool search --name "^KivrelRoverPC$" >/dev/null || { echo "no window" >&2; kill $pid; exit 1; }
        kill -TERM $pid
        wait $pid' run "$@"
}
(cd "$work/cwd" && run_until_window /usr/bin/KivrelRoverPC) || fail "the installed KivrelRoverPC did not start"
[ -f "$work/cwd/Setting.ini" ] || fail "Setting.ini not written to the folder current at start"
(cd "$work/home" && run_until_window /usr/libexec/kivrel/kivrel-desktop-start KivrelRoverPC) ||
  fail "the desktop launcher did not start KivrelRoverPC"
[ -f "$work/home/.config/kivrel/Setting.ini" ] || fail "a desktop start did not keep Setting.ini in \$XDG_CONFIG_HOME/kivrel"
[ ! -e "$work/home/Setting.ini" ] || fail "a desktop start left Setting.ini in the home folder"

step "remove"
apt-get remove -y -qq kivrel >/dev/null
for path in /usr/bin/KivrelRoverPC /usr/lib/udev/rules.d/60-kivrel.rules /usr/share/applications/io.kivrel.KivrelRoverPC.desktop; do
  [ ! -e "$path" ] || fail "$path left after removal"
done
echo "package-check: all good"
