#!/usr/bin/env bash
# orvessa-convert texture --wcs against astropy computing the same corners
# (tests/texture/astropy_corners.py: all_pix2world at the four outer
# corners, in J2000), whole processes on the same real solution
# (tests/texture/data/irac_sip.hdr, TAN-SIP): what a user waits for. Runs
# alternate, one of each in turn, after one warm-up each; the medians of the
# wall times are compared. Prints one markdown table row with its goal.
#   scripts/bench-texture.sh [BUILD] [RUNS]
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME and awk must use "." as decimal point

build=${1:-build}
runs=${2:-21}
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/bench-solving.sh
source "$here/scripts/bench-solving.sh"
program=$build/cli/orvessa-convert
solution=$here/tests/texture/data/irac_sip.hdr
peer=(/usr/bin/python3 "$here/tests/texture/astropy_corners.py" "$solution")
[[ -x "$program" ]] || { echo "bench-texture: $program is missing; build first" >&2; exit 1; }
"$program" texture --wcs "$solution" --image irac.png > /dev/null 2>&1 || {
  echo "(orvessa-convert has no texture --wcs: built without wcslib and cfitsio)"
  exit 0
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run: prints its wall time in seconds.
measure() {
  local start=$EPOCHREALTIME
  "$@" > /dev/null 2>&1
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}

measure "$program" texture --wcs "$solution" --image irac.png > /dev/null
measure "${peer[@]}" > /dev/null
for ((i = 0; i < runs; i++)); do
  measure "$program" texture --wcs "$solution" --image irac.png >> "$work/program"
  measure "${peer[@]}" >> "$work/peer"
done

# The goal: the answer in a tenth of the time of the astropy script that
# computes the same corners, its import included, as a user waits for both.
awk -v r="$runs" -v a="$(median "$work/program")" -v b="$(median "$work/peer")" 'BEGIN {
  t = 0.1
  printf "| orvessa-convert texture --wcs, a TAN-SIP solution (median of %d, alternating) | %.1f ms | astropy script | %.1f ms | %.3f | <= %.2f | %s |\n", r, a * 1000, b * 1000, a / b, t, (a / b <= t) ? "yes" : "NO"
}'

# --solve on star fields that Stellarium draws (tests/stellarium), with each
# kind of hint, against solve-field run alone with the arguments the tool
# gives it: the difference is the tool's own share (reading the picture and
# the index headers, the entry). SOLVE_RUNS runs of each, alternating,
# after one warm-up; blind (no hint) runs once, as it takes long.
solve_runs=${SOLVE_RUNS:-3}
missing=$(solving_missing)
if [[ -n $missing ]]; then
  echo "(--solve not measured: $missing)"
  exit 0
fi
pictures=$work/pictures
draw_star_fields "$here" "$pictures" > "$work/fields"

# measure, and a run that found no solution leaves $work/failed.
measure_solve() {
  local start=$EPOCHREALTIME
  "$@" > "$work/solve.out" 2>&1 || touch "$work/failed"
  # solve-field ends well without a solution too; then it writes no .wcs.
  if [[ $1 == solver_alone ]] && ! grep -q "solved with index" "$work/solve.out"; then touch "$work/failed"; fi
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}

while read -r field width scale ra dec; do
  picture=$pictures/$field.png
  low() { awk -v v="$1" 'BEGIN { printf "%.6g", v * 0.8 }'; }
  high() { awk -v v="$1" 'BEGIN { printf "%.6g", v * 1.2 }'; }
  for hint in width scale scale-near blind; do
    case $hint in
      width) tool=(--field-width "$width"); peer=(--scale-units degwidth --scale-low "$(low "$width")" --scale-high "$(high "$width")") ;;
      scale) tool=(--scale "$scale"); peer=(--scale-units arcsecperpix --scale-low "$(low "$scale")" --scale-high "$(high "$scale")") ;;
      scale-near) tool=(--scale "$scale" --near "$ra" "$dec" --radius 5)
        peer=(--scale-units arcsecperpix --scale-low "$(low "$scale")" --scale-high "$(high "$scale")" --ra "$ra" --dec "$dec" --radius 5) ;;
      blind) tool=(); peer=() ;;
    esac
    n=$solve_runs
    rm -f "$work/tool" "$work/alone"
    if [[ $hint == blind ]]; then
      n=1
    else
      measure_solve "$program" texture --solve "$picture" "${tool[@]}" > /dev/null
      measure_solve solver_alone "$picture" "${peer[@]}" > /dev/null
    fi
    for ((i = 0; i < n; i++)); do
      measure_solve "$program" texture --solve "$picture" "${tool[@]}" >> "$work/tool"
      measure_solve solver_alone "$picture" "${peer[@]}" >> "$work/alone"
    done
    if [[ -e $work/failed ]]; then
      echo "| orvessa-convert texture --solve, $field, hint: $hint | no solution | solve-field alone | - | - | - | - |"
      rm -f "$work/failed"
      continue
    fi
    # The tool's share is the median of the pairs' differences, at most
    # 0.5 s or a tenth of solve-field's own time (its spread from run to
    # run on a loaded machine), whichever is more, as for the whole path
    # from a drop (scripts/bench-drop.sh). A blind solve runs once and for
    # a minute: its row asks only for a ratio within that spread.
    paste -d ' ' "$work/tool" "$work/alone" | awk '{ printf "%.6f\n", $1 - $2 }' > "$work/share"
    awk -v f="$field" -v h="$hint" -v r="$n" -v a="$(median "$work/tool")" -v b="$(median "$work/alone")" \
      -v s="$(median "$work/share")" 'BEGIN {
      if (h == "blind") { goal = "<= 1.10"; met = a / b <= 1.10 }
      else { g = (b / 10 > 0.5) ? b / 10 : 0.5; goal = sprintf("tool share %.0f ms <= %.0f ms", s * 1000, g * 1000); met = s <= g }
      printf "| orvessa-convert texture --solve, %s, hint: %s (median of %d) | %.0f ms | solve-field alone | %.0f ms | %.3f | %s | %s |\n", f, h, r, a * 1000, b * 1000, a / b, goal, met ? "yes" : "NO"
    }'
  done
done < "$work/fields"

# The tool's own share alone: --solve around a stand-in solver that answers
# at once with the solution solve-field found for the first field (the
# picture and index headers read, the solver started and waited for, the
# .wcs kept, the entry written), against that stand-in run alone.
first=$(head -n 1 "$work/fields" | cut -d ' ' -f 1)
if [[ -f $pictures/$first.wcs ]]; then
  cp "$pictures/$first.wcs" "$work/answer.wcs"
  cat > "$work/answering-solver" <<SCRIPT
#!/bin/sh
for last; do :; done
cp "$work/answer.wcs" "\${last%.*}.wcs"
SCRIPT
  chmod +x "$work/answering-solver"
  rm -f "$work/tool" "$work/alone"
  mkdir -p "$work/alone-dir"
  measure "$program" texture --solve "$pictures/$first.png" --solver "$work/answering-solver" > /dev/null
  for ((i = 0; i < runs; i++)); do
    measure "$program" texture --solve "$pictures/$first.png" --solver "$work/answering-solver" >> "$work/tool"
    measure "$work/answering-solver" "$work/alone-dir/picture.png" >> "$work/alone"
  done
  awk -v r="$runs" -v a="$(median "$work/tool")" -v b="$(median "$work/alone")" 'BEGIN {
    s = a - b
    printf "| orvessa-convert texture --solve around a solver that answers at once (median of %d) | %.1f ms | that solver alone | %.1f ms | - | tool share %.1f ms <= 500 ms | %s |\n", r, a * 1000, b * 1000, s * 1000, (s <= 0.5) ? "yes" : "NO"
  }'
fi
