#!/usr/bin/env bash
# Huge pastes into the focused hours box, under Xvfb and openbox, as a user
# does them: the text on the clipboard (xclip), Ctrl+V, a click one second
# later. Per paste, markdown rows of:
#   - how long after that click the program handled it: the click is on
#     "Copy", whose handler takes the clipboard from xclip, which then ends;
#   - the program's peak resident memory (VmHWM) by then;
#   - in a second run, how long after SIGTERM, sent 0.2 s after Ctrl+V while
#     the program takes the paste in, the program has ended, and its status.
#   scripts/bench-paste.sh [BUILD]
# PROGRAM=path measures another program in place of BUILD/app/orvessa.
set -euo pipefail
export LC_ALL=C

build=${1:-build}
program=${PROGRAM:-$build/app/orvessa}
[[ -x "$program" ]] || { echo "bench-paste: $program is missing; build first" >&2; exit 1; }
# How long a row waits for the click or the exit before it gives up.
readonly kPatience=60
readonly kMegabyte=$((1000 * 1000))

work=$(mktemp -d)
display=$(dirname "$0")/../tests/ui/x11_display.sh
pid= clip_pid=
# The program hangs, if at all, in the paste: it is killed; the X server is
# ended with SIGTERM (x11_display.sh), so that it removes its socket.
cleanup() {
  for p in "$pid" "$clip_pid"; do
    [[ -n "$p" ]] && { kill -9 "$p" 2>/dev/null || true; }
  done
  "$display" stop "$work/session"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# Xvfb under openbox, on a free display from :100 up.
"$display" start "$work/session"
DISPLAY=$(< "$work/session/display")
export DISPLAY

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
alive() { [[ $(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) =~ ^[^Z]$ ]]; }
peak_rss_mb() { awk '/^VmHWM/ { printf "%d", $2 / 1024 }' "/proc/$pid/status"; }

# Starts the program, clicks "String for Stellarium" so that "Copy" has a
# text to take, puts the hours box back in focus and the file $1 on the
# clipboard.
start() {
  "$program" >/dev/null 2>&1 &
  pid=$!
  local window=
  for ((i = 0; i < 300; i++)); do
    window=$(xdotool search --onlyvisible --name '^Orvessa$' 2>/dev/null | head -n 1) && [[ -n $window ]] && break
    sleep 0.1
  done
  xdotool windowactivate --sync "$window"
  read -r wx wy < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  # Places inside the client area (menu bar above it: about 20 pixels).
  menu=$(( $(xwininfo -id "$window" | awk '/^ *Height/ {print $2}') - 313 ))
  xdotool mousemove --sync $((wx + 232 + 76)) $((wy + menu + 248 + 12)) click 1   # String for Stellarium
  xdotool mousemove --sync $((wx + 232 + 16 + 30)) $((wy + menu + 8 + 48 + 12)) click 1  # the hours box
  # In the foreground (-quiet), so that its end is the sign of the click.
  xclip -quiet -selection clipboard < "$1" > /dev/null 2>&1 &
  clip_pid=$!
  sleep 0.3
}
stop() { kill -9 "$pid" "$clip_pid" 2>/dev/null || true; wait "$pid" "$clip_pid" 2>/dev/null || true; pid= clip_pid=; }

row() {
  local what=$1 file=$2 clicked handled rss verdict
  start "$file"
  xdotool key --clearmodifiers ctrl+v
  sleep 1
  clicked=$(now)
  xdotool mousemove $((wx + 400 + 37)) $((wy + menu + 280 + 12)) click 1   # Copy
  handled="not within ${kPatience} s"
  for ((i = 0; i < kPatience * 20; i++)); do
    alive "$clip_pid" || { handled="$(seconds_since "$clicked") s"; break; }
    sleep 0.05
  done
  rss=$(peak_rss_mb)
  verdict=NO
  [[ $handled != not* ]] && awk -v s="${handled% s}" 'BEGIN { exit !(s <= 1) }' && ((rss < 500)) && verdict=yes
  echo "| Paste of $what, next click handled after | $handled (peak RSS $rss MB) | - | - | - | <= 1 s, < 500 MB | $verdict |"
  stop

  local sent ended status=-
  start "$file"
  xdotool key --clearmodifiers ctrl+v
  sleep 0.2
  sent=$(now)
  kill -TERM "$pid"
  ended="not within ${kPatience} s"
  for ((i = 0; i < kPatience * 20; i++)); do
    alive "$pid" || { ended="$(seconds_since "$sent") s"; break; }
    sleep 0.05
  done
  if [[ $ended != not* ]]; then
    status=0
    wait "$pid" || status=$?
  fi
  verdict=NO
  [[ $ended != not* && $status == 0 ]] && awk -v s="${ended% s}" 'BEGIN { exit !(s <= 1) }' && verdict=yes
  echo "| Paste of $what, SIGTERM while taking it in, ended after | $ended (exit status $status) | - | - | - | <= 1 s, 0 | $verdict |"
  stop
}

head -c $((10 * kMegabyte)) /dev/zero | tr '\0' 7 > "$work/digits10"
head -c $((10 * kMegabyte)) /dev/zero > "$work/nul10"
# U+0301 COMBINING ACUTE ACCENT is two bytes in UTF-8: 5 million marks.
printf '\xcc\x81%.0s' $(seq 1 1000) > "$work/marks1k"
for ((i = 0; i < 5000; i++)); do cat "$work/marks1k"; done > "$work/marks10"
head -c $((100 * kMegabyte)) /dev/zero | tr '\0' 7 > "$work/digits100"
for ((i = 0; i < 10; i++)); do cat "$work/marks10"; done > "$work/marks100"

row "10 MB of digits" "$work/digits10"
row "10 MB of NUL bytes" "$work/nul10"
row "10 MB of combining marks" "$work/marks10"
row "100 MB of digits" "$work/digits100"
row "100 MB of combining marks" "$work/marks100"
