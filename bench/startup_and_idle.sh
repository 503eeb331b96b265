#!/usr/bin/env bash
# Times quillet from process start to its menu-bar item being ready (budget: 200 ms on a warm machine)
# and reads its resident memory once it idles with the tray only, no window ever opened (budget: 40 MB).
#
# Measured in the state the budgets name: a home whose setup is finished (folder access granted, a library
# without legacy actions), a desktop with a system tray and accessibility switched on, so that a hidden
# launch opens no window. The accessibility switch is set here, whatever the caller's desktop says. Runs
# on a display and session bus of its own (Xvfb, dbus-run-session) with trayer as the tray, whatever the
# caller's desktop is. Each run is checked: the menu-bar item sits in the tray, no top-level window of
# quillet was mapped and no QML engine was created; a run that fails a check stops the benchmark (exit 2).
# Every run starts in the same home after one warm-up start, as a user's launch at login does.
#
# Usage: bench/startup_and_idle.sh [path/to/quillet [path/to/quillet_set_up_home]]
#        (default: the release build's; RUNS=10 and IDLE_SECONDS=5 by default)
# Exits 1 over budget.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh

app=${1:-build/release/bin/quillet}
setUpHome=${2:-$(dirname "$app")/../bench/quillet_set_up_home}
runs=${RUNS:-10}
idleSeconds=${IDLE_SECONDS:-5}
for program in "$app" "$setUpHome"; do
  if [ ! -x "$program" ]; then
    echo "startup_and_idle: $program is not built (cmake --preset release &&" \
      "cmake --build --preset release --target quillet quillet_set_up_home)" >&2
    exit 2
  fi
done
for tool in xvfb-run dbus-run-session dbus-send trayer xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "startup_and_idle: $tool is missing (scripts/install-deps installs it)" >&2
    exit 2
  fi
done
if [ -z "${QUILLET_BENCH_SESSION:-}" ]; then
  # Settings in memory: the accessibility switch turned on below lasts for this session and never reaches
  # the caller's own desktop settings.
  QUILLET_BENCH_SESSION=1 GSETTINGS_BACKEND=memory exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
trayPid=
quilletPid=
cleanUp() {
  [ -n "$quilletPid" ] && kill -KILL "$quilletPid" 2>/dev/null
  [ -n "$trayPid" ] && kill -TERM "$trayPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT

fail() {
  echo "startup_and_idle: $1" >&2
  [ -n "${2:-}" ] && cat "$2" >&2
  exit 2
}

home="$work/home"
mkdir -p "$home"
mkdir -m 700 "$home/runtime"
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
  XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime"
"$setUpHome" || fail "the home could not be set up"

# Accessibility on, as the accessibility bus reports it to quillet; the bus starts on this first call.
accessibility() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties."$1" \
    string:org.a11y.Status string:IsEnabled "${@:2}"
}
accessibility Set variant:boolean:true >/dev/null 2>&1 || fail "the accessibility bus could not be switched on"
accessibility Get 2>/dev/null | grep -q "boolean true" || fail "the accessibility bus stayed off"

# Our tray icon is embedded by an XEmbed tray when no StatusNotifierItem host is on the bus, as here.
trayer --edge top --align right --widthtype request --expand true >"$work/trayer.log" 2>&1 &
trayPid=$!
if ! xdotool search --sync --limit 1 --class trayer >/dev/null 2>&1; then
  fail "trayer showed no tray" "$work/trayer.log"
fi
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')

# Log lines carry the wall-clock time in milliseconds; the time to ready is read from there.
export QT_MESSAGE_PATTERN='%{time yyyy-MM-dd HH:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}'

# The windows of the process that are mapped, one "<window> <parent>" a line.
mappedWindows() {
  local window
  for window in $(xdotool search --all --onlyvisible --pid "$1" 2>/dev/null || true); do
    printf '0x%x %s\n' "$window" "$(xwininfo -children -id "$window" | awk '/Parent window id:/ { print $4 }')"
  done
}

# Milliseconds the process's threads spent on a CPU and waiting for one, so far: "<on CPU> <waiting>".
cpuTimes() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null |
    awk '{ on += $1; waiting += $2 } END { printf "%d %d", on / 1e6, waiting / 1e6 }'
}

# One start: adds "<ms to ready> <RSS kB> <anonymous kB> <file-backed kB> <ms on CPU> <ms waiting for a CPU>"
# to the file $2; the CPU times are read as the ready line is seen.
measure() {
  local log="$work/quillet-$1.log"
  local started ready stamp rss anon file windows times
  started=$(date +%s%N)
  "$app" --hidden 2>"$log" &
  quilletPid=$!
  while ! grep -q "Menu-bar item ready" "$log"; do
    kill -0 "$quilletPid" 2>/dev/null || fail "quillet ended before its menu-bar item was ready:" "$log"
    sleep 0.005
  done
  times=$(cpuTimes "$quilletPid")
  stamp=$(grep -m 1 "Menu-bar item ready" "$log" | cut -d ' ' -f 1-2)
  ready=$(date -d "$stamp" +%s%N)
  sleep "$idleSeconds"
  kill -0 "$quilletPid" 2>/dev/null || fail "quillet ended while idling:" "$log"
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$quilletPid/status")
  anon=$(awk '/^RssAnon:/ { print $2 }' "/proc/$quilletPid/status")
  file=$(awk '/^RssFile:/ { print $2 }' "/proc/$quilletPid/status")

  grep -q "No system tray host" "$log" && fail "quillet found no tray host:" "$log"
  windows=$(mappedWindows "$quilletPid")
  if echo "$windows" | awk -v root="$root" '$2 == root { found = 1 } END { exit !found }'; then
    fail "quillet mapped a top-level window ($windows; root $root):" "$log"
  fi
  if ! echo "$windows" | awk -v root="$root" 'NF == 2 && $2 != root { found = 1 } END { exit !found }'; then
    fail "the menu-bar item is not in the tray:" "$log"
  fi
  grep -q "Creating the QML engine" "$log" && fail "quillet created its QML engine:" "$log"
  if grep -q "/qt6/qml/" "/proc/$quilletPid/maps"; then
    fail "quillet loaded QML modules: $(grep -o '/[^ ]*/qt6/qml/.*' "/proc/$quilletPid/maps" | sort -u)"
  fi

  kill -TERM "$quilletPid"
  wait "$quilletPid" || fail "quillet did not end cleanly:" "$log"
  quilletPid=
  echo "$(((ready - started) / 1000000)) $rss $anon $file $times" >>"$2"
}

measure warm-up /dev/null
for ((i = 0; i < runs; i++)); do
  measure "$i" "$work/results"
done

column() { awk -v c="$1" '{ print $c }' "$work/results"; }
startup=$(column 1 | median)
rss=$(column 2 | median)
echo "start to menu-bar item ready, ms: $(column 1 | sort -n | tr '\n' ' ')"
echo "  median ${startup} ms over $runs runs, $((startup * 100 / 200)) % of the 200 ms budget; meanwhile" \
  "$(column 5 | median) ms on a CPU and $(column 6 | median) ms waiting for one (load average" \
  "$(cut -d ' ' -f 1 /proc/loadavg) on $(nproc) cores)"
echo "idle resident memory after ${idleSeconds} s, tray only, kB: $(column 2 | sort -n | tr '\n' ' ')"
echo "  median $(awk -v kb="$rss" 'BEGIN { printf "%.1f", kb / 1024 }') MB ($rss kB: $(column 3 | median) kB" \
  "anonymous, $(column 4 | median) kB file-backed), $(awk -v kb="$rss" 'BEGIN { printf "%.1f", kb * 100 / (40 * 1024) }') % of the 40 MB budget"
[ "$startup" -le 200 ] && [ "$rss" -le $((40 * 1024)) ]
