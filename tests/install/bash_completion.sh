#!/usr/bin/env bash
# The bash completion of orvessa-convert as bash-completion loads it: the
# commands, the options before and the texture options after "texture",
# the values of --rows, file names after --wcs; and every long option that
# `orvessa-convert --help` names is offered, so that a new option cannot be
# left out of it.
# Usage: bash_completion.sh BASH_COMPLETION COMPLETION PROGRAM
set -uo pipefail

bash_completion=$1 completion=$2 program=$(realpath "$3")
# shellcheck disable=SC1090
source "$bash_completion"
# shellcheck disable=SC1090
source "$completion"
# compopt works only while bash itself runs a completion; here the
# function is called directly.
compopt() { :; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/m42.wcs"
cd "$work" || exit 1

# The words the completion offers for the command line $1 (its last word
# being completed), sorted, on one line.
offered() {
  local line=$1
  read -r -a COMP_WORDS <<< "$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  _orvessa_convert orvessa-convert "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ' -
}

failures=0
# A row: the command line, then what is offered for its last word.
while IFS='|' read -r line expected; do
  got=$(offered "$line")
  if [[ $got != "$expected" ]]; then
    echo "bash_completion: '$line': want '$expected', got '$got'" >&2
    failures=$((failures + 1))
  fi
done << 'EOF_ROWS'
orvessa-convert |corner dec dms hms ra texture
orvessa-convert d|dec dms
orvessa-convert --separator , h|hms
orvessa-convert hms |
orvessa-convert --v|--version
orvessa-convert --w|
orvessa-convert texture --w|--wcs=
orvessa-convert texture --rows |bottom-up top-down
orvessa-convert texture --wcs |m42.wcs
orvessa-convert texture --wcs m|m42.wcs
EOF_ROWS

# Every long option of the help text, offered after "texture".
offered_options=" $(offered "orvessa-convert texture --") "
help_options=$("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
[[ -n $help_options ]] || { echo "bash_completion: $program --help names no option" >&2; exit 1; }
for option in $help_options; do
  [[ $offered_options == *" $option "* || $offered_options == *" $option= "* ]] ||
    { echo "bash_completion: the help names $option, the completion does not offer it" >&2; failures=$((failures + 1)); }
done
((failures == 0)) && echo "bash_completion: passed"
((failures == 0))
