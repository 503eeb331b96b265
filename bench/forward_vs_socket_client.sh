#!/usr/bin/env bash
# Times a second start of quillet that hands a URL to the running instance, against a minimal socket client
# handing the same URL over the same socket, alternately in one run (budget: at most 3× the client).
# Runs on a display and session bus of its own (Xvfb, dbus-run-session); the running instance starts hidden
# in a home whose setup is finished.
#
# Usage: bench/forward_vs_socket_client.sh [path/to/quillet [path/to/quillet_set_up_home
#                                          [path/to/quillet_forward_reference_client]]]
#        (default: the release build's; RUNS=30 by default)
# Exits 1 over budget.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh
source bench/desktop.sh

app=${1:-build/release/bin/quillet}
setUpHome=${2:-$(dirname "$app")/../bench/quillet_set_up_home}
client=${3:-$(dirname "$app")/../bench/quillet_forward_reference_client}
runs=${RUNS:-30}
for program in "$app" "$setUpHome" "$client"; do
  if [ ! -x "$program" ]; then
    echo "forward_vs_socket_client: $program is not built (cmake --build --preset release --target quillet" \
      "quillet_set_up_home quillet_forward_reference_client)" >&2
    exit 2
  fi
done
if [ -z "${QUILLET_BENCH_SESSION:-}" ]; then
  QUILLET_BENCH_SESSION=1 exec xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- "$0" "$@"
fi

work=$(mktemp -d)
quilletPid=
cleanUp() {
  [ -n "$quilletPid" ] && kill -KILL "$quilletPid" 2>/dev/null
  rm -rf "$work"
}
trap cleanUp EXIT

fail() {
  echo "forward_vs_socket_client: $1" >&2
  [ -n "${2:-}" ] && cat "$2" >&2
  exit 2
}

useHome "$work/home"
"$setUpHome" || fail "the home could not be set up"

"$app" --hidden 2>"$work/quillet.log" &
quilletPid=$!
socket="$XDG_RUNTIME_DIR/co.ferrowin.Quillet/single-instance.socket"
# Timed once its launch is over: what is measured is the handing over, not a start still under way.
waitForLine "$quilletPid" "$work/quillet.log" "Launch task finished" 60 ||
  fail "quillet did not finish its launch:" "$work/quillet.log"

# A URL of the scheme that no route handles: the running instance answers at once and then ignores it.
url="quillet://benchmark-forwarded-url"

"$app" "$url" 2>>"$work/forward.log" || fail "the warm-up forward failed:" "$work/forward.log"
"$client" "$socket" "$url" || fail "the warm-up reference failed"
for ((i = 0; i < runs; i++)); do
  forward=$(elapsedMicroseconds "$app" "$url") || fail "a forwarding start failed"
  reference=$(elapsedMicroseconds "$client" "$socket" "$url") || fail "the reference client failed"
  echo "$forward $reference" >>"$work/results"
done
kill -0 "$quilletPid" 2>/dev/null || fail "the running quillet ended:" "$work/quillet.log"

forward=$(awk '{ print $1 }' "$work/results" | median)
reference=$(awk '{ print $2 }' "$work/results" | median)
awk -v f="$forward" -v r="$reference" -v n="$runs" -v load="$(cut -d ' ' -f 1 /proc/loadavg)" -v cores="$(nproc)" 'BEGIN {
  printf "forwarded URL: quillet %.2f ms, minimal socket client %.2f ms (medians of %d alternate runs)\n", f / 1000, r / 1000, n
  printf "  ratio %.2f× (budget 3×), load average %s on %d cores\n", f / r, load, cores
  exit !(f <= 3 * r)
}'
