#!/usr/bin/env bash
# Times the menu-bar item's menu by hot key and by a tray click against a plain Qt menu of as many items
# (quillet_tray_click_benchmark), on a display and session bus of its own (Xvfb, dbus-run-session) with
# trayer as the tray. Budget: at most 1.3× the plain menu.
# Usage: bench/tray_menu_vs_plain_menu.sh [path/to/quillet_tray_click_benchmark [runs]]
#        (default: the release build's, 15 runs)
# Exits 1 over budget.
set -euo pipefail
cd "$(dirname "$0")/.."

benchmark=${1:-build/release/bench/quillet_tray_click_benchmark}
if [ ! -x "$benchmark" ]; then
  echo "tray_menu_vs_plain_menu: $benchmark is not built (cmake --build --preset release --target" \
    "quillet_tray_click_benchmark)" >&2
  exit 2
fi
if [ -z "${QUILLET_BENCH_SESSION:-}" ]; then
  QUILLET_BENCH_SESSION=1 exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
trayerPid=
cleanUp() {
  [ -n "$trayerPid" ] && kill "$trayerPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT
mkdir -m 700 "$work/runtime"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"

trayer --edge top --align right --widthtype request --expand true >"$work/trayer.log" 2>&1 &
trayerPid=$!
if ! xdotool search --sync --limit 1 --class trayer >/dev/null 2>&1; then
  echo "tray_menu_vs_plain_menu: trayer showed no tray" >&2
  cat "$work/trayer.log" >&2
  exit 2
fi

status=0
"$benchmark" "${2:-15}" || status=$?
echo "load average $(cut -d ' ' -f 1 /proc/loadavg) on $(nproc) cores"
exit $status
