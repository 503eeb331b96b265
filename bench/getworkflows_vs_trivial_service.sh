#!/usr/bin/env bash
# Times Quillet's GetWorkflows("tagged") with 6,400 tagged workflows per call on the session bus, against a
# trivial D-Bus service answering the same list, calls alternating in one run (budget: at most 1.5×).
# Runs on a display and session bus of its own (Xvfb, dbus-run-session); quillet starts hidden in a home
# whose setup is finished and whose library holds the tagged workflows.
#
# Usage: bench/getworkflows_vs_trivial_service.sh [path/to/quillet]   (default: the release build's;
#        CALLS=200 by default)
# Exits 1 over budget.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/desktop.sh

app=${1:-build/release/bin/quillet}
benchFolder=$(dirname "$app")/../bench
titles=6400
for program in "$app" "$benchFolder/quillet_set_up_home" "$benchFolder/quillet_getworkflows_reference_service" \
  "$benchFolder/quillet_getworkflows_benchmark"; do
  if [ ! -x "$program" ]; then
    echo "getworkflows_vs_trivial_service: $program is not built (cmake --build --preset release --target" \
      "bench_getworkflows_vs_trivial_service)" >&2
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
  echo "getworkflows_vs_trivial_service: $1" >&2
  [ -n "${2:-}" ] && cat "$2" >&2
  exit 2
}

useHome "$work/home"
"$benchFolder/quillet_set_up_home" --tagged-workflows "$titles" || fail "the home could not be set up"

"$app" --hidden 2>"$work/quillet.log" &
quilletPid=$!
# Timed once its launch is over: what is measured is the call, not a start still under way.
waitForLine "$quilletPid" "$work/quillet.log" "Launch task finished" 60 ||
  fail "quillet did not finish its launch:" "$work/quillet.log"

status=0
"$benchFolder/quillet_getworkflows_benchmark" "$benchFolder/quillet_getworkflows_reference_service" "$titles" \
  "${CALLS:-200}" || status=$?
echo "load average $(cut -d ' ' -f 1 /proc/loadavg) on $(nproc) cores"
exit $status
