#!/usr/bin/env bash
# The program as a screen reader user hears it: Orca on the session's
# accessibility bus, its speech written to its debug log (no synthesiser),
# and the conversions done by keyboard as the help text says (Orca is
# started by run_orca.py, so that sessions side by side do not stop it). After each
# Enter on a Result button or Toggle Sign, Orca must say the new result,
# "Error" or sign, once, before the next key; then the About box, whose
# text it must say once (Orca 48 reads it again after a detour of its own:
# see there).
# Usage: screen_reader_session.sh PROGRAM
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)


# A dbus session of its own, with an accessibility bus in a folder of its
# own (as in x11_session.sh).
if [[ -z ${ORVESSA_SESSION_BUS:-} ]]; then
  runtime=$(mktemp -d)
  status=0
  ORVESSA_SESSION_BUS=1 XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$0" "$@" || status=$?
  rm -rf "$runtime"
  exit "$status"
fi

name=screen_reader_session
source "$here/x11_desktop.sh"

# Orca's settings of its own: speech on, through the speech server that
# writes each utterance to a file (orca_speech_log.py), no braille, no sounds.
mkdir "$work/orca"
cat > "$work/orca/user-settings.conf" << 'SETTINGS'
{"general": {"enableSpeech": true, "speechServerFactory": "orca_speech_log",
             "speechFactoryModules": ["orca_speech_log"],
             "enableBraille": false, "enableSound": false},
 "profiles": {"default": {"profile": ["Default", "default"]}},
 "pronunciations": {}, "keybindings": {}}
SETTINGS

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" > "$work/program.log" 2>&1 &
pids+=($!)
wait_for 100 shown Orvessa || fail "no visible window titled Orvessa"
touch "$work/speech"
PYTHONPATH=$here ORVESSA_SPEECH_LOG=$work/speech /usr/bin/python3 "$here/run_orca.py" --user-prefs "$work/orca" \
  > "$work/orca.log" 2>&1 &
pids+=($!)

# What Orca said so far, one utterance a line.
spoken() { cat "$work/speech"; }
said_after() { spoken | tail -n +$(($1 + 1)) | grep -qxF -- "$2"; }
said_count() { spoken | wc -l; }
# Orca's last words, for a failure message.
last_words() { spoken | tail -n 12 | sed 's/^/    /'; }

# Orca is on; then the main window is activated, and Orca reads it, with
# the focus in the hours box.
wait_for 300 said_after 0 "Screen reader on." || fail "Orca did not start; it said:
$(last_words)"
xdotool windowactivate --sync "$(visible Orvessa)"
wait_for 300 said_after 0 "Hours text." || fail "Orca did not read the main window; it said:
$(last_words)"

# Orca says a control's role in AT-SPI's words, and AT-SPI's word for a
# push button changed: "push button" on Debian 12, "button" on Debian 13.
button=$(/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")
from gi.repository import Atspi; print(Atspi.role_get_name(Atspi.Role.PUSH_BUTTON))')

# One step: press KEYS, then hear EXPECTED (within 20 s); the news once:
# the count is taken when the next step's focus is heard, so every
# utterance in between has been logged.
mark=0
news=
step() {
  local expected=$2
  local before
  before=$(said_count)
  keys $1
  wait_for 200 said_after "$before" "$expected" || fail "after $1 Orca did not say '$expected'; it said:
$(last_words)"
  if [[ -n $news ]]; then
    local times
    times=$(spoken | tail -n +$((mark + 1)) | head -n $((before - mark)) | grep -cxF -- "$news" || true)
    # The news is heard after the key, and once; the focus that follows
    # may read the control's description again, but only in its own words.
    ((times == 1)) || fail "'$news' was said $times times after its key; Orca said:
$(last_words)"
  fi
  mark=$before
  news=
}
hear() { step "$1" "$2"; news=$2; }

# Each row: keys, then what Orca must say after them. The results follow
# the conversion rules: 8h 13m 49s = 123.454166...°, four decimals; 25 hours
# is beyond 24; 45° 30' 0" with the sign "-" is -45.5°.
step "8 Tab 1 3 Tab 4 9 Tab" "Result, H M S to Decimal $button."
hear Return "H M S to Decimal result: 123.4542"
step "shift+Tab shift+Tab shift+Tab" "Hours text."
step "2 5 Tab Tab Tab" "Result, H M S to Decimal $button."
hear Return "H M S to Decimal result: Error"
step Tab "Toggle Sign $button."
hear Return "Declination sign: -"
step "Tab 4 5 Tab 3 0 Tab 0 Tab" "Result, D M S to Decimal $button."
hear Return "D M S to Decimal result: -45.5000"
# The same result again is news again: the user pressed for it.
hear Return "D M S to Decimal result: -45.5000"
step "shift+Tab" "Arcseconds text."

# The About box: each of its lines once, with the box or with its OK.
before=$(said_count)
keys alt+a
wait_for 200 said_after "$before" "OK $button." || fail "Alt+A: Orca did not reach the About box's OK; it said:
$(last_words)"
keys Return
# Orca 43 says "Orvessa frame.", Orca 48 "Orvessa frame".
said_after_either() { said_after "$1" "$2." || said_after "$1" "$2"; }
wait_for 200 said_after_either "$before" "Orvessa frame" || fail "Enter did not close the About box; Orca said:
$(last_words)"
# The name and version, and the two lines on the distribution: once. Orca
# 48 handles its events by priority: the focus of the menu item that Alt+A
# left comes after the box's own, and when the focus then reaches OK it
# reads the box a second time; that second reading is Orca's own order,
# not the program's (which Orca 43, handling events as they come, shows by
# reading each line once), so there each line is heard once or twice.
orca_major=$(orca --version 2> /dev/null | grep -oE '[0-9]+' | head -n 1)
most=1
((${orca_major:-0} >= 48)) && most=2
lines=("Orvessa, Version" "Freeware: it may be copied")
# Built with the texture module, the box tells where the Texture entry
# window is found.
[[ -n ${ORVESSA_TEXTURE_MENU:-} ]] && lines+=("The Texture entry window opens with")
for line in "${lines[@]}"; do
  times=$(spoken | tail -n +$((before + 1)) | grep -cF -- "$line" || true)
  ((times >= 1 && times <= most)) || fail "Orca read '$line' of the About box $times times:
$(spoken | tail -n +$((before + 1)) | sed 's/^/    /')"
done
echo "screen_reader_session: passed"
