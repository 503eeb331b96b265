#!/usr/bin/env bash
# Times quillet_cli printing an existing export against cat printing the same file, both as whole
# processes, and reports the ratio of their mean times. Budget: at most 2x. Exits 1 over budget.
# Usage: bench/cli_vs_cat.sh [path/to/quillet_cli]   (default: the release build's)
set -euo pipefail
cd "$(dirname "$0")/.."

cli=${1:-build/release/bin/quillet_cli}
runs=${RUNS:-2000}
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

# A heavy user's export: 40 workflows for the front application and 400 global ones.
workflows() {
  local count=$1 prefix=$2 i
  for ((i = 0; i < count; i++)); do
    ((i > 0)) && printf ','
    printf '{"fullTitle":"%s ≫ Résumé and resize images %04d","workflowID":"%08X-1F2E-4D3C-8B7A-%012X"}' \
      "$prefix" "$i" "$((i * 2654435761 % 4294967296))" "$i"
  done
}
umask 077
{
  printf '{"activeAppID":"org.gnome.texteditor","activeAppName":"Text Editor","activeWorkflows":['
  workflows 40 "Editing"
  printf '],"globalWorkflows":['
  workflows 400 "Tools"
  printf ']}'
} >"$board"

if ! cmp -s <("$cli") <(cat "$board" && echo); then
  echo "cli_vs_cat: quillet_cli did not print the seeded export" >&2
  exit 2
fi

echo "export: $(wc -c <"$board") bytes; $runs runs each"
hyperfine --shell=none --warmup 200 --runs "$runs" --export-csv "$work/times.csv" \
  --command-name quillet_cli "$cli" --command-name cat "cat $board"

awk -F, '$1 == "quillet_cli" { cli = $2 } $1 == "cat" { cat = $2 }
END {
  ratio = cli / cat
  printf "quillet_cli %.3f ms, cat %.3f ms: ratio %.2fx (budget 2x) %s\n",
         cli * 1000, cat * 1000, ratio, ratio <= 2 ? "within budget" : "OVER BUDGET"
  exit ratio <= 2 ? 0 : 1
}' "$work/times.csv"
