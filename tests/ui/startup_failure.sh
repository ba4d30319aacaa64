#!/usr/bin/env bash
# A start-up that cannot open its display, or its platform, ends with exit
# code 1 and a message that names the cause, not with Qt's abort.
# Usage: startup_failure.sh PROGRAM
set -uo pipefail

program=$1
failures=0
# A display number no X server listens on.
absent=:65000
[[ -e /tmp/.X11-unix/X65000 ]] && { echo "startup_failure: display $absent exists here" >&2; exit 1; }

# name | environment | text the message must hold
cases=(
  "no X server|DISPLAY=$absent|could not connect to display $absent"
  "no DISPLAY at all||could not connect to display"
  "unknown platform|QT_QPA_PLATFORM=nosuchplatform|nosuchplatform"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name setting expected <<< "$row"
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $setting timeout 20 "$program" 2>&1)
  status=$?
  if [[ $status -ne 1 || $out != *"cannot start: "*"$expected"* ]]; then
    echo "startup_failure: $name: exit code $status, output:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  fi
done
echo "startup_failure: $((${#cases[@]} - failures)) passed, $failures failed"
((failures == 0))
