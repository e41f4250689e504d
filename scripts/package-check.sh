#!/usr/bin/env bash
# Builds the Debian packages kivrel and kivrel-sim and checks them as a user meets them: the desktop
# entries, metainfo, MIME types, device rules, icons and manual pages; the packages' contents and
# fields; lintian; then, as root, installs them, uses them as an ordinary user (each program started
# from its desktop entry under Xvfb and under a headless Wayland compositor, a parameter file opened
# by its type into the running program, every manual page rendered, the gamepad emulator run) and
# purges them, leaving nothing behind.
# Usage: scripts/package-check.sh [BUILD_DIR]   (run by .ci/run after scripts/test.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
packages=$build/packages

fail() { echo "package-check: $*" >&2; exit 1; }
step() { echo "-- $*"; }

[ -f "$build/packaging/programs.txt" ] ||
  fail "$build/packaging/programs.txt is missing: configure the build first (scripts/build.sh release)"

step "building the packages"
started=$SECONDS
# Without the debug symbol packages, which the check neither installs nor needs: that saves CI the
# time of packing them.
DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }noddebs" scripts/package.sh "$packages" >/dev/null
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
kivrel_deb=$packages/kivrel_${version}_$arch.deb
sim_deb=$packages/kivrel-sim_${version}_$arch.deb
echo "built $(basename "$kivrel_deb") and $(basename "$sim_deb") in $((SECONDS - started)) s"
unpacked=$packages/unpacked
rm -rf "$unpacked"
dpkg-deb -x "$kivrel_deb" "$unpacked"
dpkg-deb -x "$sim_deb" "$unpacked"

step "desktop entries, metainfo, MIME types, manual pages"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
xmllint --noout "$unpacked"/usr/share/mime/packages/kivrel.xml
for page in "$unpacked"/usr/share/man/man1/*.1.gz; do
  warnings=$(zcat "$page" | preconv | groff -man -Tutf8 -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
# Every long option that a program's --help, or one of its commands', names is in its manual page:
# the pages follow the command lines.
help_of() { QT_QPA_PLATFORM=offscreen "$unpacked/usr/bin/$1" "${@:2}" --help; }
while read -r program _; do
  page_text=$(zcat "$unpacked/usr/share/man/man1/$program.1.gz" | preconv |
              groff -man -Tascii -rLL=2000n -rHY=0 -P-cbou 2>/dev/null)
  # The commands a help lists under "Commands:" or in its usage lines.
  commands=$(help_of "$program" | sed -n -e '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' \
                                         -e 's/^ *\(Usage\|or\): *[^ ][^ ]* \([a-z][a-z-]*\) .*/\2/p')
  for command in "" $commands; do
    for option in $(help_of "$program" ${command:+"$command"} | grep -o -- '--[a-z][a-z-]*' | sort -u); do
      grep -qE -- "$option([^a-z-]|\$)" <<<"$page_text" ||
        fail "$program.1 does not name $option of $program $command"
    done
  done
done <"$build/packaging/programs.txt"
# The entries start the launcher where the package puts it.
for app in KivrelBaseMainPC KivrelRoverPC; do
  exec_line=$(grep '^Exec=' "$unpacked/usr/share/applications/io.kivrel.$app.desktop")
  [ "$exec_line" = "Exec=/usr/libexec/kivrel/kivrel-desktop-start $app %f" ] || fail "io.kivrel.$app.desktop: $exec_line"
  [ -x "$unpacked/usr/libexec/kivrel/kivrel-desktop-start" ] || fail "the launcher is not in the package"
done

step "device rules"
if udevadm verify --help >/dev/null 2>&1; then
  udevadm verify "$unpacked"/lib/udev/rules.d/60-kivrel.rules
else
  echo "udevadm verify is not available here; the rules parser test (kivrel_packaging_tests) checks them"
fi

step "scalable icons against the painted ones"
for app in io.kivrel.KivrelBaseMainPC io.kivrel.KivrelRoverPC; do
  icons=$unpacked/usr/share/icons/hicolor
  rsvg-convert -w 128 -h 128 "$icons/scalable/apps/$app.svg" -o "$packages/$app-svg.png"
  # RMSE as a fraction; anti-aliasing alone stays well below 0.02.
  rmse=$( (compare -metric RMSE "$icons/128x128/apps/$app.png" "$packages/$app-svg.png" null: 2>&1 || true) |
         sed -n 's/.*(\(.*\)).*/\1/p')
  awk -v r="$rmse" 'BEGIN { exit !(r != "" && r < 0.02) }' || fail "$app.svg differs from the painted icon (RMSE $rmse)"
done

step "contents and fields of the packages"
contents() { dpkg-deb --contents "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
kivrel_files=$(contents "$kivrel_deb")
sim_files=$(contents "$sim_deb")
# Every program in the package its CMake declaration names, with its manual page, and no other.
while read -r program package; do
  files=$kivrel_files
  [ "$package" = kivrel-sim ] && files=$sim_files
  for path in /usr/bin/$program /usr/share/man/man1/$program.1.gz; do
    grep -qxF "$path" <<<"$files" || fail "$path is not in $package"
  done
done <"$build/packaging/programs.txt"
for deb in "$kivrel_deb" "$sim_deb"; do
  for program in $(contents "$deb" | sed -n 's|^/usr/bin/||p'); do
    grep -q "^$program " "$build/packaging/programs.txt" || fail "/usr/bin/$program in $(basename "$deb") is no program of ours"
  done
done
expected=(
  /usr/libexec/kivrel/kivrel-desktop-start
  /usr/share/applications/io.kivrel.KivrelBaseMainPC.desktop
  /usr/share/applications/io.kivrel.KivrelRoverPC.desktop
  /usr/share/metainfo/io.kivrel.KivrelBaseMainPC.metainfo.xml
  /usr/share/metainfo/io.kivrel.KivrelRoverPC.metainfo.xml
  /usr/share/mime/packages/kivrel.xml
  /lib/udev/rules.d/60-kivrel.rules
  /usr/share/doc/kivrel/copyright /usr/share/doc/kivrel/changelog.gz
  /usr/share/doc/kivrel/device-access.md /usr/share/doc/kivrel/firmware-files.md
  /usr/share/locale/en/LC_MESSAGES/kivrel.mo
)
for app in io.kivrel.KivrelBaseMainPC io.kivrel.KivrelRoverPC; do
  expected+=("/usr/share/icons/hicolor/scalable/apps/$app.svg")
  for size in 16 24 32 48 64 128; do expected+=("/usr/share/icons/hicolor/${size}x$size/apps/$app.png"); done
done
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$kivrel_files" || fail "$path is not in kivrel"
done
for path in /usr/share/doc/kivrel-sim/copyright /usr/share/doc/kivrel-sim/changelog.gz; do
  grep -qxF "$path" <<<"$sim_files" || fail "$path is not in kivrel-sim"
done
# Nothing outside /usr but the device rules, and nothing of the build or test trees.
all_files=$(printf '%s\n%s\n' "$kivrel_files" "$sim_files")
grep -v -e '^/usr/' -e '^/lib/udev/' -e '^/lib/$' -e '^/$' <<<"$all_files" && fail "files outside /usr"
grep -E 'test|bench|icon-export' <<<"$all_files" && fail "build or test files in a package"
depends=$(dpkg-deb -f "$kivrel_deb" Depends)
for dep in libqt6widgets6 qt6-qpa-plugins libusb-1.0-0 "fonts-wqy-microhei | fonts-noto-cjk"; do
  grep -qF "$dep" <<<"$depends" || fail "kivrel's Depends lacks $dep: $depends"
done
[ "$(grep -o 'libusb-1.0-0' <<<"$depends" | wc -l)" = 1 ] || fail "kivrel's Depends names libusb more than once: $depends"
grep -qE 'libumockdev|libpcap|libqt6network' <<<"$depends" && fail "kivrel depends on what only the simulator needs: $depends"
[ "$(dpkg-deb -f "$kivrel_deb" Recommends)" = "qt6-translations-l10n, qt6-wayland" ] || fail "kivrel's Recommends"
grep -qE '(^|, )umockdev(,|$)' <<<"$(dpkg-deb -f "$sim_deb" Depends)" || fail "kivrel-sim does not depend on umockdev"

if [ "$(id -u)" -ne 0 ]; then
  step "lintian (pedantic)"
  lintian --pedantic --info --fail-on error,warning "$packages/kivrel_${version}_$arch.changes" || fail "lintian"
  echo "package-check: not root, install, use and purge skipped"
  exit 0
fi

# The ordinary user who uses the package; made for the check unless it is there.
user=kivrel-check
made_user=false
work=$(mktemp -d)
chmod 755 "$work"
purge_installed() {
  for package in kivrel kivrel-sim; do
    if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      apt-get purge -y -qq "$package" >/dev/null
    fi
  done
}
cleanup() {
  purge_installed
  if $made_user; then userdel "$user" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
if ! id "$user" >/dev/null 2>&1; then
  useradd --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
  made_user=true
fi
# A fresh home folder for each check, whatever an earlier one left in the user's.
mkdir "$work/home"
chown "$user:" "$work/home"
as_user() { runuser -u "$user" -- env -i HOME="$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"; }

step "lintian (pedantic), as $user"
# Copied where the user may read them, with the session check.
cp "$packages"/*_"$version"_"$arch".{deb,changes,buildinfo} scripts/package-session-check.sh "$work/"
chmod a+r "$work"/*
# Errors and warnings fail; lines of the kinds info and pedantic are shown. A warning that had to
# stay would be listed in debian/<package>.lintian-overrides with its reason.
lintian_output=$(as_user lintian --pedantic --info --fail-on error,warning "$work/kivrel_${version}_$arch.changes") ||
  fail "lintian found errors or warnings:"$'\n'"$lintian_output"
echo "${lintian_output:-lintian: no tags}"

step "install"
export DEBIAN_FRONTEND=noninteractive
purge_installed
apt-get install -y -q --no-install-recommends "$work/$(basename "$kivrel_deb")" "$work/$(basename "$sim_deb")" \
  >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "the packages did not install"; }
# The maintainer scripts say nothing where udevd does not run.
grep -iE 'fail|error|warn' "$work/install.log" && fail "the installation complained"
[ "$(as_user KivrelRoverPC --version)" = "KivrelRoverPC $version" ] || fail "the programs' version is not $version"

step "the desktop session under Xvfb, as $user"
as_user xvfb-run -a -s '-screen 0 1280x800x24' "$work/package-session-check.sh" x11

step "the desktop session under weston (headless, Wayland), as $user"
as_user "$work/package-session-check.sh" wayland

step "manual pages and the gamepad emulator, as $user"
for page in $(dpkg -L kivrel kivrel-sim | grep '^/usr/share/man/man1/'); do
  warnings=$(as_user man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man -l $page: $warnings"
  as_user man -E UTF-8 -l "$page" 2>/dev/null | grep -q '^NAME' || fail "man -l $page renders nothing"
  echo "man -l $page: rendered"
done
as_user kivrel-sim gamepad -- true || fail "kivrel-sim gamepad does not run the program with umockdev installed"
echo "kivrel-sim gamepad -- true: ran"

step "purge"
installed=$(dpkg -L kivrel kivrel-sim | sort -u)
apt-get purge -y -q kivrel kivrel-sim >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "purge failed"; }
grep -iE 'fail|error|warn' "$work/purge.log" && fail "the removal complained"
for package in kivrel kivrel-sim; do
  [ -z "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -v 'not-installed')" ] ||
    fail "$package is not purged: $(dpkg-query -W -f='${Status}' "$package")"
done
# Every file of the packages and every folder of their own is gone.
while read -r path; do
  [ -d "$path" ] && continue  # shared folders, and folders of ours checked below
  [ ! -e "$path" ] || fail "$path left after purge"
done <<<"$installed"
for folder in /usr/libexec/kivrel /usr/share/doc/kivrel /usr/share/doc/kivrel-sim; do
  [ ! -e "$folder" ] || fail "$folder left after purge"
done
grep -qs 'kivrel' /usr/share/mime/globs2 && fail "the MIME database still names the parameter files"
grep -qs 'io.kivrel' /usr/share/applications/mimeinfo.cache && fail "the desktop database still names the programs"
echo "package-check: all good"
