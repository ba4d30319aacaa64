#!/usr/bin/env bash
# A start-up that cannot open its display, its platform or its first window
# ends with exit code 1 and exactly one line on standard error that names
# the cause, never with Qt's abort (134) or Qt's own lines before it.
# Usage: startup_failure.sh PROGRAM
set -uo pipefail

program=$1
failures=0
# A display number no X server listens on.
absent=:65000
[[ -e /tmp/.X11-unix/X65000 ]] && { echo "startup_failure: display $absent exists here" >&2; exit 1; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"

# name | environment | the one line on standard error
cases=(
  "no X server|DISPLAY=$absent|orvessa: cannot start: could not connect to display $absent"
  "DISPLAY not set||orvessa: cannot start: could not connect to a display: DISPLAY is not set"
  "DISPLAY empty|DISPLAY=|orvessa: cannot start: could not connect to a display: DISPLAY is not set"
  "unknown platform|QT_QPA_PLATFORM=nosuchplatform|orvessa: cannot start: Could not find the Qt platform plugin \"nosuchplatform\" in \"\""
  "no screen for the window|QT_QPA_PLATFORM=linuxfb:fb=/nonexistent/fb0|orvessa: cannot start: Cannot create window: no screens available"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name setting expected <<< "$row"
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$runtime" $setting \
        timeout 20 "$program" 2>&1 > /dev/null)
  status=$?
  if [[ $status -ne 1 || $err != "$expected" ]]; then
    echo "startup_failure: $name: exit code $status (want 1), standard error:" >&2
    echo "$err" >&2
    echo "want exactly: $expected" >&2
    failures=$((failures + 1))
  fi
done
echo "startup_failure: $((${#cases[@]} - failures)) passed, $failures failed"
((failures == 0))
