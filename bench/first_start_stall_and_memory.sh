#!/usr/bin/env bash
# The first start on a large legacy library, of the program users run and as they launch it: quillet with no
# arguments in a home whose setup is finished, its library holding 5,000 workflows of which 1,700 still hold
# a legacy Tagger action, so that the launch migrates them and opens the main window. Measures
#  - the longest main-thread stall from the tray being ready until the launch is over and the window has
#    shown for SETTLE_SECONDS, read from outside: quillet_main_thread_pinger calls the intents' metadata,
#    which the main thread answers, every 5 ms (budget: 50 ms);
#  - the resident memory at that point, against the idle figure (a hidden start in a set-up home without
#    legacy actions, tray only, after IDLE_SECONDS) measured alternately in the same run (budget: 60 MB more).
# Runs on a display and session bus of its own (Xvfb, dbus-run-session), with trayer as the tray and
# accessibility switched on.
#
# Usage: bench/first_start_stall_and_memory.sh [path/to/quillet [path/to/quillet_set_up_home
#                                               [path/to/quillet_main_thread_pinger]]]
#        (default: the release build's; RUNS=5, SETTLE_SECONDS=2 and IDLE_SECONDS=5 by default)
# Exits 1 over budget, 2 when a run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh
source bench/desktop.sh

app=${1:-build/release/bin/quillet}
setUpHome=${2:-$(dirname "$app")/../bench/quillet_set_up_home}
pinger=${3:-$(dirname "$app")/../bench/quillet_main_thread_pinger}
runs=${RUNS:-5}
settleSeconds=${SETTLE_SECONDS:-2}
idleSeconds=${IDLE_SECONDS:-5}
for program in "$app" "$setUpHome" "$pinger"; do
  if [ ! -x "$program" ]; then
    echo "first_start_stall_and_memory: $program is not built (cmake --preset release && cmake --build" \
      "--preset release --target quillet quillet_set_up_home quillet_main_thread_pinger)" >&2
    exit 2
  fi
done
if [ -z "${QUILLET_BENCH_SESSION:-}" ]; then
  # Settings in memory: the accessibility switch lasts for this session only.
  QUILLET_BENCH_SESSION=1 GSETTINGS_BACKEND=memory exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
trayPid=
quilletPid=
pingerPid=
cleanUp() {
  [ -n "$pingerPid" ] && kill -KILL "$pingerPid" 2>/dev/null
  [ -n "$quilletPid" ] && kill -KILL "$quilletPid" 2>/dev/null
  [ -n "$trayPid" ] && kill -TERM "$trayPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT

fail() {
  echo "first_start_stall_and_memory: $1" >&2
  [ -n "${2:-}" ] && cat "$2" >&2
  exit 2
}

switchOnAccessibility || fail "the accessibility bus could not be switched on"
startTray "$work/trayer.log" || fail "trayer showed no tray" "$work/trayer.log"
export QT_MESSAGE_PATTERN='%{time yyyy-MM-dd HH:mm:ss.zzz} %{if-category}%{category}: %{endif}%{message}'

# Stops quillet and checks it ended cleanly.
stopQuillet() {
  kill -TERM "$quilletPid"
  wait "$quilletPid" || fail "quillet did not end cleanly:" "$1"
  quilletPid=
}

# One start as the user launches it on the legacy library: adds "<longest stall ms> <pings> <RSS kB>
# <anonymous kB> <file-backed kB>" to $work/results.
measureLaunch() {
  local log="$work/launch-$1.log" stop="$work/stop-$1" stall memory
  useHome "$work/launch-$1"
  "$setUpHome" --legacy-library "$work/legacy-library.sqlite" || fail "the legacy home could not be set up"
  "$app" 2>"$log" &
  quilletPid=$!
  "$pinger" "$stop" co.ferrowin.Quillet /co/ferrowin/Quillet co.ferrowin.Quillet.Intents IntentMetadata \
    >"$work/pings-$1" 2>>"$log" &
  pingerPid=$!
  waitForLine "$quilletPid" "$log" "Launch task finished" 300 || fail "the launch did not finish:" "$log"
  grep -q "Showing the main window" "$log" || fail "the launch opened no main window:" "$log"
  sleep "$settleSeconds"
  kill -0 "$quilletPid" 2>/dev/null || fail "quillet ended after its launch:" "$log"
  memory=$(residentKilobytes "$quilletPid")
  touch "$stop"
  wait "$pingerPid" || fail "the main thread was not pinged throughout:" "$log"
  pingerPid=
  stopQuillet "$log"
  echo "$(cat "$work/pings-$1") $memory" >>"$work/results"
}

# The idle reference: a hidden start in a set-up home without legacy actions, tray only; adds "<RSS kB>
# <anonymous kB> <file-backed kB>" to $work/idle.
measureIdle() {
  local log="$work/idle-$1.log"
  useHome "$work/idle-$1"
  "$setUpHome" || fail "the idle home could not be set up"
  "$app" --hidden 2>"$log" &
  quilletPid=$!
  waitForLine "$quilletPid" "$log" "Menu-bar item ready" 60 || fail "quillet did not get its menu-bar item ready:" "$log"
  sleep "$idleSeconds"
  kill -0 "$quilletPid" 2>/dev/null || fail "quillet ended while idling:" "$log"
  grep -q "Showing the main window" "$log" && fail "the idle start opened the main window:" "$log"
  residentKilobytes "$quilletPid" >>"$work/idle"
  stopQuillet "$log"
}

for ((i = 0; i < runs; i++)); do
  measureLaunch "$i"
  measureIdle "$i"
done

column() { awk -v c="$1" '{ print $c }' "$work/$2"; }
stall=$(column 1 results | median)
rss=$(column 3 results | median)
idle=$(column 1 idle | median)
echo "longest main-thread stall after the tray is ready, ms: $(column 1 results | sort -n | tr '\n' ' ')"
echo "  median ${stall} ms over $runs launches (budget 50 ms), $(column 2 results | median) answered pings each"
echo "resident memory ${settleSeconds} s after the launch, main window shown, kB: $(column 3 results | sort -n | tr '\n' ' ')"
awk -v q="$rss" -v r="$idle" -v anon="$(column 4 results | median)" -v load="$(cut -d ' ' -f 1 /proc/loadavg)" \
  -v cores="$(nproc)" 'BEGIN {
  printf "  median %.1f MB (%d kB anonymous); idle, tray only, %.1f MB: %.1f MB more (budget 60 MB)\n", q / 1024, anon, r / 1024, (q - r) / 1024
  printf "  load average %s on %d cores\n", load, cores }'
[ "$stall" -le 50 ] && [ $((rss - idle)) -le $((60 * 1024)) ]
