#!/usr/bin/env bash
# Times quillet from process start to its menu-bar item being ready and reads its resident memory once it
# idles with the tray only, no window ever opened; a minimal Qt Widgets tray program is measured the same
# way, alternately in the same run. Budgets: at most 1.5× the reference for both, and 200 ms on a warm
# machine and 40 MB.
#
# Measured in the state the budgets name: a home whose setup is finished (folder access granted, a library
# without legacy actions), a desktop with a system tray and accessibility switched on, so that a hidden
# launch opens no window. The accessibility switch is set here, whatever the caller's desktop says. Runs
# on a display and session bus of its own (Xvfb, dbus-run-session) with trayer as the tray, whatever the
# caller's desktop is. Each run is checked: the menu-bar item sits in the tray, no top-level window of
# quillet was mapped and no QML engine was created; a run that fails a check stops the benchmark (exit 2).
# Every run starts in the same home after one warm-up start, as a user's launch at login does.
#
# Usage: bench/startup_and_idle.sh [path/to/quillet [path/to/quillet_set_up_home
#                                   [path/to/quillet_minimal_tray_program]]]
#        (default: the release build's; RUNS=10 and IDLE_SECONDS=5 by default)
# Exits 1 over budget.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh
source bench/desktop.sh

app=${1:-build/release/bin/quillet}
setUpHome=${2:-$(dirname "$app")/../bench/quillet_set_up_home}
reference=${3:-$(dirname "$app")/../bench/quillet_minimal_tray_program}
runs=${RUNS:-10}
idleSeconds=${IDLE_SECONDS:-5}
for program in "$app" "$setUpHome" "$reference"; do
  if [ ! -x "$program" ]; then
    echo "startup_and_idle: $program is not built (cmake --preset release &&" \
      "cmake --build --preset release --target quillet quillet_set_up_home quillet_minimal_tray_program)" >&2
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

useHome "$work/home"
"$setUpHome" || fail "the home could not be set up"
switchOnAccessibility || fail "the accessibility bus could not be switched on"
startTray "$work/trayer.log" || fail "trayer showed no tray" "$work/trayer.log"
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')

# Log lines carry the wall-clock time in milliseconds; the time to ready is read from there.
export QT_MESSAGE_PATTERN='%{time yyyy-MM-dd HH:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}'

# Milliseconds the process's threads spent on a CPU and waiting for one, so far: "<on CPU> <waiting>".
cpuTimes() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null |
    awk '{ on += $1; waiting += $2 } END { printf "%d %d", on / 1e6, waiting / 1e6 }'
}

# One start of the program $3: adds "<ms to ready> <RSS kB> <anonymous kB> <file-backed kB> <ms on CPU>
# <ms waiting for a CPU>" to the file $2; the CPU times are read as the ready line is seen. Only quillet is
# checked for windows and QML; both for their item in the tray.
measure() {
  local log="$work/$(basename "$3")-$1.log"
  local started ready stamp memory windows times
  : >"$log"
  started=$(date +%s%N)
  "$3" --hidden 2>"$log" &
  quilletPid=$!
  waitForLine "$quilletPid" "$log" "Menu-bar item ready" 60 || fail "$3 ended before its menu-bar item was ready:" "$log"
  times=$(cpuTimes "$quilletPid")
  stamp=$(grep -m 1 "Menu-bar item ready" "$log" | cut -d ' ' -f 1-2)
  ready=$(date -d "$stamp" +%s%N)
  sleep "$idleSeconds"
  kill -0 "$quilletPid" 2>/dev/null || fail "$3 ended while idling:" "$log"
  memory=$(residentKilobytes "$quilletPid")

  windows=$(mappedWindows "$quilletPid")
  if ! echo "$windows" | awk -v root="$root" 'NF == 2 && $2 != root { found = 1 } END { exit !found }'; then
    fail "the menu-bar item of $3 is not in the tray:" "$log"
  fi
  if [ "$3" = "$app" ]; then
    grep -q "No system tray host" "$log" && fail "quillet found no tray host:" "$log"
    if echo "$windows" | awk -v root="$root" '$2 == root { found = 1 } END { exit !found }'; then
      fail "quillet mapped a top-level window ($windows; root $root):" "$log"
    fi
    grep -q "Creating the QML engine" "$log" && fail "quillet created its QML engine:" "$log"
    if grep -q "/qt6/qml/" "/proc/$quilletPid/maps"; then
      fail "quillet loaded QML modules: $(grep -o '/[^ ]*/qt6/qml/.*' "/proc/$quilletPid/maps" | sort -u)"
    fi
    kill -TERM "$quilletPid"
    wait "$quilletPid" || fail "quillet did not end cleanly:" "$log"
  else
    kill -KILL "$quilletPid"
    wait "$quilletPid" 2>/dev/null || true
  fi
  quilletPid=
  echo "$(((ready - started) / 1000000)) $memory $times" >>"$2"
}

measure warm-up /dev/null "$app"
measure warm-up /dev/null "$reference"
for ((i = 0; i < runs; i++)); do
  measure "$i" "$work/results" "$app"
  measure "$i" "$work/reference" "$reference"
done

column() { awk -v c="$1" '{ print $c }' "$work/$2"; }
startup=$(column 1 results | median)
rss=$(column 2 results | median)
referenceStartup=$(column 1 reference | median)
referenceRss=$(column 2 reference | median)
load="load average $(cut -d ' ' -f 1 /proc/loadavg) on $(nproc) cores"
echo "start to menu-bar item ready, ms: $(column 1 results | sort -n | tr '\n' ' ')"
echo "  median ${startup} ms over $runs runs ($(column 5 results | median) ms on a CPU, $(column 6 results | median) ms" \
  "waiting for one); minimal tray program ${referenceStartup} ms ($(column 5 reference | median) ms on a CPU)"
awk -v q="$startup" -v r="$referenceStartup" -v load="$load" 'BEGIN {
  printf "  ratio %.2f× (budget 1.5×), %d %% of the 200 ms budget; %s\n", q / r, q * 100 / 200, load }'
echo "idle resident memory after ${idleSeconds} s, tray only, kB: $(column 2 results | sort -n | tr '\n' ' ')"
awk -v q="$rss" -v r="$referenceRss" -v anon="$(column 3 results | median)" -v file="$(column 4 results | median)" \
  -v ranon="$(column 3 reference | median)" -v rfile="$(column 4 reference | median)" 'BEGIN {
  printf "  median %.1f MB (%d kB anonymous, %d kB file-backed); minimal tray program %.1f MB (%d kB anonymous, %d kB file-backed)\n", q / 1024, anon, file, r / 1024, ranon, rfile
  printf "  ratio %.2f× (budget 1.5×), %.1f %% of the 40 MB budget\n", q / r, q * 100 / (40 * 1024) }'
[ $((startup * 2)) -le $((referenceStartup * 3)) ] && [ $((rss * 2)) -le $((referenceRss * 3)) ] &&
  [ "$startup" -le 200 ] && [ "$rss" -le $((40 * 1024)) ]
