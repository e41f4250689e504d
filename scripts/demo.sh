#!/usr/bin/env bash
# Installs what is missing, builds, and starts the base configurator beside a simulated remote
# controller. The two share a port map of their own with automatic ports switched off, so the
# demo never opens a real serial device of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release kivrel-sim KivrelBaseMainPC   # only what the demo runs

export KIVREL_PORT_MAP="$PWD/build/demo-ports.ini"
printf '[Ports]\r\nAutomatic=0\r\n' > "$KIVREL_PORT_MAP"

if [ ! -x build/sim/kivrel-sim ] || [ ! -x build/base/KivrelBaseMainPC ]; then
  echo "The simulator or the base configurator is not built yet; nothing to start." >&2
  exit 1
fi

# A runtime folder of the demo's own, so that an installed copy already running does not take
# the demo window's start for its own; a Wayland display keeps its socket by absolute path.
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${WAYLAND_DISPLAY#/}" = "$WAYLAND_DISPLAY" ]; then
  export WAYLAND_DISPLAY="${XDG_RUNTIME_DIR:-/run/user/$(id -u)}/$WAYLAND_DISPLAY"
fi
runtime=$(mktemp -d)
export XDG_RUNTIME_DIR="$runtime"

build/sim/kivrel-sim base &
sim=$!
trap 'rm -rf "$runtime"; kill -INT $sim 2>/dev/null; wait $sim 2>/dev/null' EXIT
sleep 0.5
mkdir -p build/demo && cd build/demo   # Setting.ini lands in the current directory
# With the remote controller's USB gamepad emulated, so the gamepad viewer has a device.
gamepad=(../sim/kivrel-sim gamepad --)
# The demo master firmware lies in the folder where "打开固件" starts.
if [ -f ../demo-firmware/kivrel-demo-master-1.4.bgsf ]; then
  cp ../demo-firmware/kivrel-demo-master-1.4.bgsf .
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  "${gamepad[@]}" ../base/KivrelBaseMainPC
else
  echo "No display: the window runs under Xvfb, where nobody can see it; Ctrl+C ends it." >&2
  echo "To use it, run scripts/demo.sh in a desktop session (or over ssh -X)." >&2
  xvfb-run -a -s '-screen 0 1280x800x24' "${gamepad[@]}" ../base/KivrelBaseMainPC
fi
