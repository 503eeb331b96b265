# Shared by the benchmark scripts that start quillet on a desktop of their own (sourced, after they re-ran
# themselves under xvfb-run and dbus-run-session): homes, the accessibility switch, a tray, mapped windows.

# Points HOME and the XDG folders into the folder $1, made fresh.
useHome() {
  mkdir -p "$1"
  mkdir -m 700 "$1/runtime"
  export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_DATA_HOME="$1/.local/share" \
    XDG_STATE_HOME="$1/.local/state" XDG_CACHE_HOME="$1/.cache" XDG_RUNTIME_DIR="$1/runtime"
}

# Accessibility on, as the accessibility bus reports it to quillet (the bus starts on the first call), so
# that a hidden launch in a set-up home opens no window. Returns 1 when it cannot be switched on.
switchOnAccessibility() {
  accessibility() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties."$1" \
      string:org.a11y.Status string:IsEnabled "${@:2}"
  }
  accessibility Set variant:boolean:true >/dev/null 2>&1 && accessibility Get 2>/dev/null | grep -q "boolean true"
}

# Starts trayer as the tray (an XEmbed tray, which embeds our icon when no StatusNotifierItem host is on the
# bus, as here), its log in $1; sets trayPid and returns once it shows, 1 when it does not.
startTray() {
  trayer --edge top --align right --widthtype request --expand true >"$1" 2>&1 &
  trayPid=$!
  xdotool search --sync --limit 1 --class trayer >/dev/null 2>&1
}

# The windows of the process $1 that are mapped, one "<window> <parent>" a line.
mappedWindows() {
  local window
  for window in $(xdotool search --all --onlyvisible --pid "$1" 2>/dev/null || true); do
    printf '0x%x %s\n' "$window" "$(xwininfo -children -id "$window" | awk '/Parent window id:/ { print $4 }')"
  done
}

# The resident memory of the process $1 in kB, and its anonymous and file-backed parts: "<RSS> <anon> <file>".
residentKilobytes() {
  awk '/^VmRSS:/ { rss = $2 } /^RssAnon:/ { anon = $2 } /^RssFile:/ { file = $2 } END { print rss, anon, file }' \
    "/proc/$1/status"
}

# Waits until the file $2 holds the line $3 while the process $1 lives, for at most $4 seconds; returns 1
# when the process ended or the time passed first.
waitForLine() {
  local deadline=$((SECONDS + $4))
  while ! grep -q "$3" "$2"; do
    kill -0 "$1" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.005
  done
}
