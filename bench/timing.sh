# Shared by the benchmark scripts (sourced): timing whole processes and taking medians.

# Prints the microseconds the command takes, its output discarded; returns its status.
elapsedMicroseconds() {
  local started=$EPOCHREALTIME status=0
  "$@" >/dev/null 2>&1 || status=$?
  local ended=$EPOCHREALTIME
  echo $((${ended/./} - ${started/./}))
  return $status
}

# The median of the numbers on standard input, one a line.
median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
