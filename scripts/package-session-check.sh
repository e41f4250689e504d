#!/usr/bin/env bash
# Uses the installed package as an ordinary user does, in a desktop session of its own:
#   x11      (run under xvfb-run) each program starts from its desktop entry (gio launch), a *.kvlm
#            file opened by its MIME type (gio open) goes to the running base program, and the
#            settings land in ~/.config/kivrel, never in the home folder;
#   wayland  under weston's headless back end, each program starts from its desktop entry as a
#            Wayland client and names its entry as its app id.
# Run by scripts/package-check.sh as a user of its own with a fresh home folder.
# Usage: scripts/package-session-check.sh x11|wayland
set -euo pipefail

fail() { echo "package-check: $*" >&2; exit 1; }
# Runs a command until it succeeds, for at most about 60 s: with every core of the machine busy, a
# program started from its entry once showed no window within 20 s (and did on the next run).
wait_for() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# The process of this user that runs program; the kernel keeps 15 characters of a program's name.
pid_of() { pgrep -u "$(id -u)" -x "${1:0:15}"; }
# Asks program to close as its close box does (the programs take SIGTERM so) and waits for its end.
stop_program() {
  local pid
  pid=$(pid_of "$1") || fail "$1 does not run"
  kill -TERM "$pid"
  wait_for bash -c "! kill -0 $pid 2>/dev/null" || fail "$1 did not end on SIGTERM"
}
entry() { echo "/usr/share/applications/io.kivrel.$1.desktop"; }

programs=(KivrelBaseMainPC KivrelRoverPC)
XDG_RUNTIME_DIR=$(mktemp -d)  # private to this user, as a session's is
export XDG_RUNTIME_DIR
# A port map without automatic ports: no serial device of the machine is touched.
export KIVREL_PORT_MAP=$HOME/ports.ini
printf '[Ports]\r\nAutomatic=0\r\n' >"$KIVREL_PORT_MAP"
cd "$HOME"  # where a desktop starts its entries
logs=$(mktemp -d)
trap 'rm -rf "$XDG_RUNTIME_DIR" "$logs"' EXIT

check_x11() {
  for app in "${programs[@]}"; do
    gio launch "$(entry "$app")" 2>>"$logs/$app.log" || fail "gio launch $(entry "$app") failed: $(cat "$logs/$app.log")"
    wait_for xdotool search --name "^$app\$" >/dev/null ||
      fail "$app started from its entry showed no window; it said: $(tail -n 5 "$logs/$app.log")"
    # The entry's StartupWMClass ties the window to its launcher.
    window=$(xdotool search --name "^$app\$" | head -n 1)
    xdotool search --class "^$app\$" | grep -qx "$window" || fail "$app's window class is not $app"
    echo "started $app from its entry: window $window, process $(pid_of "$app")"
  done

  printf '[Param]\r\nm_combo_joystick_mode=1\r\n' >"$HOME/params.kvlm"
  type=$(gio info -a standard::content-type "$HOME/params.kvlm" | sed -n 's/.*standard::content-type: //p')
  [ "$type" = application/x-kivrel-base-params ] || fail "params.kvlm is of type '$type'"
  gio open "$HOME/params.kvlm" 2>"$logs/open.log" || fail "gio open params.kvlm failed: $(cat "$logs/open.log")"
  # The later start says what the running copy answered, then ends.
  wait_for grep -q "already runs" "$logs/open.log" || fail "opening params.kvlm started nothing"
  grep -qx "KivrelBaseMainPC already runs; $HOME/params.kvlm was opened in its window." "$logs/open.log" ||
    fail "params.kvlm was not opened in the running window: $(cat "$logs/open.log")"
  # The later start ends once it has said so.
  one_base_copy() { [ "$(pgrep -c -u "$(id -u)" -x KivrelBaseMainP)" = 1 ]; }
  wait_for one_base_copy || fail "a second KivrelBaseMainPC runs on"
  echo "opened params.kvlm ($type) by its type: $(cat "$logs/open.log")"

  for app in "${programs[@]}"; do stop_program "$app"; done
  [ -f "$HOME/.config/kivrel/Setting.ini" ] || fail "the settings are not in ~/.config/kivrel"
  [ ! -e "$HOME/Setting.ini" ] || fail "a desktop start left Setting.ini in the home folder"
  echo "settings kept in ~/.config/kivrel/Setting.ini"
}

check_wayland() {
  unset DISPLAY
  export WAYLAND_DISPLAY=wayland-kivrel-check
  weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$logs/weston.log" 2>&1 &
  weston=$!
  trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR" "$logs"' EXIT
  wait_for test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start: $(cat "$logs/weston.log")"
  for app in "${programs[@]}"; do
    # The client's own trace of the protocol shows the app id it sends and its window's first configure.
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client gio launch "$(entry "$app")" 2>"$logs/$app-wayland.log" ||
      fail "gio launch $(entry "$app") failed on Wayland"
    wait_for grep -q 'xdg_surface@[0-9]*\.ack_configure' "$logs/$app-wayland.log" ||
      fail "$app showed no window on Wayland: $(grep -v '^\[' "$logs/$app-wayland.log" | head -n 5)"
    app_id=$(sed -n 's/.*xdg_toplevel@[0-9]*\.set_app_id("\(.*\)").*/\1/p' "$logs/$app-wayland.log" | head -n 1)
    [ "$app_id" = "io.kivrel.$app" ] || fail "$app's app id on Wayland is '$app_id', not io.kivrel.$app"
    echo "started $app from its entry on Wayland (weston headless): app id $app_id"
    stop_program "$app"
  done
}

case "${1:-}" in
  x11) check_x11 ;;
  wayland) check_wayland ;;
  *) echo "usage: $0 x11|wayland" >&2; exit 2 ;;
esac
