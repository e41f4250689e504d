#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need; skips what is there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format python3 binutils gettext
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev libusb-1.0-0-dev
  umockdev libumockdev-dev libglib2.0-dev
  xvfb xauth xdotool imagemagick fonts-wqy-microhei qt6-translations-l10n libxcb-damage0-dev
  stm32flash
  dpkg-dev debhelper lintian desktop-file-utils appstream libxml2-utils groff-base man-db librsvg2-bin
  weston qt6-wayland libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
