# Sourced by the session tests (X and Wayland): a private work folder and
# the helpers they share. The sourcing script sets `name` (for its
# messages) first; afterwards `work` holds the logs (each *.log is shown on
# failure) and every pid in `pids` is ended on exit.

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do [[ -n $pid ]] && { kill "$pid" 2> /dev/null || true; }; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$name: FAIL: $*" >&2
  for log in "$work"/*.log; do [[ -s $log ]] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

# Wait for the command after it to succeed, up to $1 tenths of a second on
# an idle machine: six times that, since a loaded one (a fresh root whose
# first program builds the font cache, two processors shared with the
# package builds) can take that long to show a window. A passing wait ends
# as soon as its condition holds, so only a failure waits the whole time.
wait_for() {
  local tenths=$(($1 * 6))
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}
