#!/usr/bin/env bash
# Times quillet_cli printing an existing export against cat printing the same file, both as whole
# processes, at three export sizes, and reports the ratio of their median times. Budget: at most 1.25× at
# each size. Exits 1 over budget.
# Usage: bench/cli_vs_cat.sh [path/to/quillet_cli]   (default: the release build's)
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/timing.sh

cli=${1:-build/release/bin/quillet_cli}
runs=${RUNS:-500}
if [ ! -x "$cli" ]; then
  echo "cli_vs_cat: $cli is not built (cmake --preset release && cmake --build --preset release)" >&2
  exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A private runtime and data folder: nothing of the user's is read, and no application can be found.
export XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$work/data"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$XDG_RUNTIME_DIR/co.ferrowin.Quillet"
board="$XDG_RUNTIME_DIR/co.ferrowin.Quillet/co.ferrowin.Quillet.des.combo"

# Exports of 50 KB (a heavy user's), 450 KB and 2 MB (5,000 workflows): 40 workflows for the front
# application, the rest global, each named and identified as real ones are.
writeExport() {
  local bytes=$1
  awk -v bytes="$bytes" 'function entry(prefix, i) {
      return sprintf("{\"fullTitle\":\"%s ≫ Résumé and resize images %05d\",\"workflowID\":\"%08X-1F2E-4D3C-8B7A-%012X\"}",
                     prefix, i, (i * 2654435761) % 4294967296, i)
    }
    BEGIN {
      text = "{\"activeAppID\":\"org.gnome.texteditor\",\"activeAppName\":\"Text Editor\",\"activeWorkflows\":["
      for (i = 0; i < 40; i++) text = text (i > 0 ? "," : "") entry("Editing", i)
      text = text "],\"globalWorkflows\":["
      for (i = 0; length(text) < bytes - 2; i++) text = text (i > 0 ? "," : "") entry("Tools", i)
      printf "%s]}", text
    }' >"$board"
}

umask 077
status=0
for size in 50 450 2000; do
  writeExport $((size * 1024))
  if ! cmp -s <("$cli") <(cat "$board" && echo); then
    echo "cli_vs_cat: quillet_cli did not print the seeded export of ${size} KB" >&2
    exit 2
  fi
  # Alternate runs, so that a change in the machine's load weighs on both alike.
  rm -f "$work/times"
  for ((i = 0; i < runs; i++)); do
    echo "$(elapsedMicroseconds "$cli") $(elapsedMicroseconds cat "$board")" >>"$work/times"
  done
  cliTime=$(awk '{ print $1 }' "$work/times" | median)
  catTime=$(awk '{ print $2 }' "$work/times" | median)
  awk -v cli="$cliTime" -v cat="$catTime" -v bytes="$(wc -c <"$board")" -v runs="$runs" 'BEGIN {
    ratio = cli / cat
    printf "export of %d bytes: quillet_cli %.3f ms, cat %.3f ms (medians of %d alternate runs): ratio %.2f× (budget 1.25×) %s\n",
           bytes, cli / 1000, cat / 1000, runs, ratio, ratio <= 1.25 ? "within budget" : "OVER BUDGET"
    exit ratio <= 1.25 ? 0 : 1
  }' || status=1
done
echo "load average $(cut -d ' ' -f 1 /proc/loadavg) on $(nproc) cores"
exit $status
