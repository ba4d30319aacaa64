#!/usr/bin/env bash
# The session's end by signal ends the program as closing its main window
# does: SIGTERM and SIGHUP give exit code 0. The program runs on Qt's
# offscreen platform with Qt options among its arguments, which must not
# take effect: -platform would end it at once with 1, -style would warn
# about the unknown style.
# Usage: session_end.sh PROGRAM
set -uo pipefail

program=$1
# What /proc/PID/exe shows for it.
program_file=$(realpath "$program")
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
# A signal's bit in /proc/PID/status's SigCgt mask (signal n is bit n-1).
caught() { local mask; mask=$(awk '/^SigCgt:/ {print $2}' "/proc/$1/status" 2> /dev/null) || return 1
           (( (0x$mask >> ($2 - 1)) & 1 )); }

# name | signal
cases=("terminate|TERM" "hang-up|HUP")
for row in "${cases[@]}"; do
  IFS='|' read -r name signal <<< "$row"
  number=$(kill -l "$signal")
  env -u DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
    "$program" -platform nosuchplatform -style nosuchstyle 2> "$work/err" > /dev/null &
  pid=$!
  # Sent once the program handles the signal, not at a guessed moment: the
  # forked shell and env show caught signals of their own before they exec
  # the program, so the process must be the program first.
  for ((i = 0; i < 600; i++)); do
    [[ $(readlink "/proc/$pid/exe" 2> /dev/null) == "$program_file" ]] && caught "$pid" "$number" && break
    sleep 0.05
  done
  kill "-$signal" "$pid" 2> /dev/null
  status=0
  wait "$pid" || status=$?
  # The offscreen platform has warnings of its own; only the style's matters.
  if ((status != 0)) || grep -q nosuchstyle "$work/err"; then
    echo "session_end: $name (SIG$signal): exit code $status (want 0), standard error:" >&2
    cat "$work/err" >&2
    failures=$((failures + 1))
  fi
done
echo "session_end: $((${#cases[@]} - failures)) passed, $failures failed"
((failures == 0))
