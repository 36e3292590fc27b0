#!/usr/bin/env bash
# with-desktop.sh [--bare] [--compositor] [--a11y] [--] COMMAND...
# Runs COMMAND inside a private desktop: an X server (Xvfb) on a free display with a window manager
# that draws frames (openbox). --bare leaves the window manager out (the X server alone, where a
# program's own windows are the first to be mapped); --compositor adds a compositing manager
# (xcompmgr), so that window opacity is really blended; --a11y adds a D-Bus session with the
# accessibility bus and registry that screen readers use. Every server started here is stopped by its process id when COMMAND
# ends, however it ends; the exit status is COMMAND's.
set -euo pipefail

bare=0
compositor=0
a11y=0
while [ $# -gt 0 ]; do
  case "$1" in
    --bare) bare=1; shift ;;
    --compositor) compositor=1; shift ;;
    --a11y) a11y=1; shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: with-desktop.sh [--bare] [--compositor] [--a11y] [--] COMMAND..." >&2; exit 2; }

scratch="$(mktemp -d)"
pids=()
stop_all() {
  local i
  # Each server leads its own process group, so whatever it started goes with it.
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -- "-${pids[i]}" 2>/dev/null || true; done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap stop_all EXIT
trap 'exit 130' INT TERM

# wait_for WHAT COMMAND...: polls COMMAND for up to 60 s. A loaded machine (tests side by side,
# other builds) can take many seconds to start a server; a quick one costs no more for the margin.
# With $watch set to a process id, gives up as soon as that process has ended (status 2).
watch=
wait_for() {
  local what="$1" deadline=$((SECONDS + 60))
  shift
  while ((SECONDS < deadline)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    if [ -n "$watch" ] && ! kill -0 "$watch" 2>/dev/null; then return 2; fi
    sleep 0.05
  done
  echo "with-desktop.sh: $what did not come up" >&2
  show_logs
  return 1
}
show_logs() {
  local log
  for log in "$scratch"/*.log; do
    [ -s "$log" ] && { echo "--- $(basename "$log")" >&2; tail -n 20 "$log" >&2; }
  done
  return 0
}

# Xvfb picks a free display itself and writes its number once it accepts connections.
setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
wait_for "the X server" test -s "$scratch/display"
export DISPLAY=":$(head -n 1 "$scratch/display")"
wait_for "the X server" xdpyinfo

# Under heavy load openbox has been seen to give up on a display that xdpyinfo had just reached
# ("Failed to open the display"); it is started again when it ends before taking the screen.
# Openbox neither focuses nor activates windows that come while it is still starting; it runs its
# --startup command once it has started, and that is when the desktop is ready.
status=0
for attempt in 1 2 3; do
  [ "$bare" = 0 ] || break
  rm -f "$scratch/wm-ready"
  setsid openbox --startup "touch $scratch/wm-ready" >>"$scratch/openbox.log" 2>&1 &
  pids+=($!)
  watch=$!
  status=0
  wait_for "the window manager" test -e "$scratch/wm-ready" || status=$?
  [ "$status" != 0 ] || wait_for "the window manager" sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || status=$?
  watch=
  [ "$status" = 2 ] || break
done
if [ "$status" != 0 ]; then
  [ "$status" = 2 ] && { echo "with-desktop.sh: the window manager kept ending" >&2; show_logs; }
  exit 1
fi

if [ "$compositor" = 1 ]; then
  setsid xcompmgr >"$scratch/xcompmgr.log" 2>&1 &
  pids+=($!)
  wait_for "the compositing manager" sh -c 'xprop -root _NET_WM_CM_S0 2>/dev/null; xdpyinfo -ext Composite | grep -q Composite'
fi

if [ "$a11y" = 1 ]; then
  setsid dbus-daemon --session --nofork --nopidfile --print-address=4 --address="unix:path=$scratch/bus" \
    4>"$scratch/bus-address" >/dev/null 2>&1 &
  pids+=($!)
  wait_for "the D-Bus session" test -s "$scratch/bus-address"
  export DBUS_SESSION_BUS_ADDRESS="$(head -n 1 "$scratch/bus-address")"
  setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$scratch/at-spi.log" 2>&1 &
  pids+=($!)
  wait_for "the accessibility bus" sh -c 'xprop -root AT_SPI_BUS | grep -q unix'
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
fi

export QT_QPA_PLATFORM=xcb
status=0
"$@" || status=$?
exit "$status"
