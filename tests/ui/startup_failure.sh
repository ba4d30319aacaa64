#!/usr/bin/env bash
# A start-up that cannot open its display, its platform or its first window
# ends with exit code 1 and exactly one line on standard error that names
# the cause, never with Qt's abort (134) or Qt's own lines before it. A
# Wayland session without Qt's wayland plugin is tried with a copy of the
# program whose qt.conf shows Qt a plugin folder without it.
# Usage: startup_failure.sh PROGRAM
set -uo pipefail

program=$1
failures=0
# A display number no X server listens on.
absent=:65000
[[ -e /tmp/.X11-unix/X65000 ]] && { echo "startup_failure: display $absent exists here" >&2; exit 1; }
runtime=$(mktemp -d)
trap 'rm -rf "$runtime" "$no_wayland"' EXIT
chmod 700 "$runtime"
no_wayland=$(mktemp -d)
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2> /dev/null || echo /usr/lib/$(gcc -dumpmachine)/qt6/plugins)
mkdir -p "$no_wayland/plugins/platforms"
for plugin in "$plugins"/platforms/*; do
  [[ $plugin == *wayland* ]] || ln -s "$plugin" "$no_wayland/plugins/platforms/"
done
cp "$program" "$no_wayland/orvessa"
printf '[Paths]\nPlugins=%s\n' "$no_wayland/plugins" > "$no_wayland/qt.conf"

# name | environment | the one line on standard error; "without wayland":
# the copy that finds no wayland plugin
cases=(
  "no X server|DISPLAY=$absent|orvessa: cannot start: could not connect to display $absent"
  "DISPLAY not set||orvessa: cannot start: could not connect to a display: DISPLAY is not set"
  "DISPLAY empty|DISPLAY=|orvessa: cannot start: could not connect to a display: DISPLAY is not set"
  "unknown platform|QT_QPA_PLATFORM=nosuchplatform|orvessa: cannot start: Could not find the Qt platform plugin \"nosuchplatform\" in \"\""
  "no screen for the window|QT_QPA_PLATFORM=linuxfb:fb=/nonexistent/fb0|orvessa: cannot start: Cannot create window: no screens available"
  "Wayland session without wayland|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-0|orvessa: cannot start: no display to open: DISPLAY is not set and Qt's Wayland plugin is not installed; install qt6-wayland, or start Orvessa in an X11 session"
  "Wayland chosen without wayland|QT_QPA_PLATFORM=wayland|orvessa: cannot start: Qt's Wayland plugin is not installed; install qt6-wayland, or unset QT_QPA_PLATFORM to run on X11"
  "X display in a Wayland session|XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-0 DISPLAY=$absent|orvessa: cannot start: could not connect to display $absent"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name setting expected <<< "$row"
  run=$program
  [[ $name == *"without wayland" ]] && run=$no_wayland/orvessa
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE XDG_RUNTIME_DIR="$runtime" \
        $setting timeout 20 "$run" 2>&1 > /dev/null)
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
