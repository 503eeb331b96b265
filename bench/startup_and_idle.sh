#!/usr/bin/env bash
# Times quillet from process start to its menu-bar item being ready (budget: 200 ms on a warm machine)
# and reads its resident memory once it idles with the tray only (budget: 40 MB). Each run uses a fresh
# private home. Runs under xvfb-run when no display is set. Exits 1 over budget.
# Usage: bench/startup_and_idle.sh [path/to/quillet]   (default: the release build's)
set -euo pipefail
cd "$(dirname "$0")/.."

app=${1:-build/release/bin/quillet}
runs=${RUNS:-10}
if [ ! -x "$app" ]; then
  echo "startup_and_idle: $app is not built (cmake --preset release && cmake --build --preset release)" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${QUILLET_BENCH_UNDER_XVFB:-}" ] && command -v xvfb-run >/dev/null; then
  QUILLET_BENCH_UNDER_XVFB=1 exec xvfb-run -a "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One start in a fresh home: prints "<milliseconds to ready> <idle RSS in kB>".
measure() {
  local home="$work/home-$1"
  mkdir -p "$home"
  mkdir -m 700 "$home/runtime"
  local log="$home/quillet.log"
  local started pid ready rss
  started=$(date +%s%N)
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime" \
    "$app" --hidden 2>"$log" &
  pid=$!
  while ! grep -q "Menu-bar item ready" "$log" 2>/dev/null; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "startup_and_idle: quillet ended before its menu-bar item was ready:" >&2
      cat "$log" >&2
      exit 2
    fi
    sleep 0.001
  done
  ready=$(date +%s%N)
  sleep "${IDLE_SECONDS:-3}"
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" || true
  echo "$(((ready - started) / 1000000)) $rss"
}

measure warm-up >/dev/null
results=()
for ((i = 0; i < runs; i++)); do
  results+=("$(measure "$i")")
done

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
startup=$(printf '%s\n' "${results[@]}" | awk '{ print $1 }' | median)
rss=$(printf '%s\n' "${results[@]}" | awk '{ print $2 }' | median)
echo "start to menu-bar item ready: median ${startup} ms over $runs runs (budget 200 ms)"
echo "idle resident memory: median $((rss / 1024)) MB (budget 40 MB)"
[ "$startup" -le 200 ] && [ "$rss" -le $((40 * 1024)) ]
