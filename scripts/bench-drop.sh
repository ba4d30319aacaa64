#!/usr/bin/env bash
# The whole path a user waits for, from a picture without a plate solution
# dropped on the main window to its entry installed in a Stellarium user
# folder (bench/drop_to_entry.cpp: the real windows on the offscreen
# platform, Solve with the field width, then "Add to textures.json…"),
# against solve-field run alone on the same picture with the options the
# tool gives it. The star fields are the ones scripts/bench-texture.sh
# solves (Stellarium draws them). SOLVE_RUNS pairs of each field,
# alternating, after one warm-up each; the tool's share is the median of
# the pairs' differences (each run beside the solver's run right after it,
# which met the same moment of the machine). Then the same path around a
# stand-in solver that answers at once, RUNS pairs, which leaves the share
# alone. Prints markdown table rows with their goal.
#   scripts/bench-drop.sh [BUILD] [RUNS]
set -euo pipefail
export LC_ALL=C  # EPOCHREALTIME and awk must use "." as decimal point

build=${1:-build}
runs=${2:-21}
solve_runs=${SOLVE_RUNS:-3}
here=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/bench-solving.sh
source "$here/scripts/bench-solving.sh"
program=$build/bench/drop_to_entry
if [[ ! -x $program ]]; then
  echo "(no $program, built without the windows or the texture module: the drop to an installed entry not measured)"
  exit 0
fi
missing=$(solving_missing)
if [[ -n $missing ]]; then
  echo "(the drop to an installed entry not measured: $missing)"
  exit 0
fi

# The goal: the tool's own share, the whole path minus solve-field alone,
# at most half a second. The share does not grow with the solver's time
# (the windows' first showing, two runs of orvessa-texture, the copy of the
# picture and the textures.json), so it is bounded in seconds, not as a
# ratio: half a second is a quarter of the quickest hinted solve here
# (about 2 s), or a whole path within 1.25 times solve-field alone there.
# Beside a real solve-field the share is also held within a tenth of the
# solver's own time, whichever is more: on a loaded machine a solve of
# 10 s moves by as much from one run to the next, which the pairs cannot
# take out; the row around the stand-in solver holds the half second alone.
goal=0.5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=$work/pictures
draw_star_fields "$here" "$pictures" > "$work/fields"

# One run of the window path: its own clock, from the drop to the entry
# installed, in seconds; a run that failed leaves $work/failed.
window_path() {
  local picture=$1 width=$2 seconds
  if seconds=$("$program" "$picture" "$width" 2> "$work/path.err"); then
    echo "${seconds%% *}"
  else
    sed 's/^/  /' "$work/path.err" >&2
    touch "$work/failed"
    echo 0
  fi
}

# One run of the solver alone: its wall time in seconds; a run that found
# no solution leaves $work/failed.
alone() {
  local start=$EPOCHREALTIME
  "$@" > "$work/solve.out" 2>&1 || touch "$work/failed"
  # solve-field ends well without a solution too; then it says no index solved it.
  [[ ${1:-} != solver_alone ]] || grep -q "solved with index" "$work/solve.out" || touch "$work/failed"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.6f\n", b - a }'
}

# The row of the pairs in $work/path and $work/alone: medians, their
# ratio, and the median of the pairs' differences against the goal.
row() {
  local what=$1 peer=$2 n=$3 precision=$4 spread=${5:-0}
  paste -d ' ' "$work/path" "$work/alone" | awk '{ printf "%.6f\n", $1 - $2 }' > "$work/share"
  awk -v w="$what" -v p="$peer" -v r="$n" -v d="$precision" -v g="$goal" -v spread="$spread" \
    -v a="$(median "$work/path")" -v b="$(median "$work/alone")" -v s="$(median "$work/share")" 'BEGIN {
    # The solver'"'"'s own spread: a tenth of its time, where it is more.
    if (spread && b / 10 > g) g = b / 10
    printf "| %s (median of %d, alternating) | %.*f ms | %s | %.*f ms | %.3f | tool share %.*f ms <= %.0f ms | %s |\n",
      w, r, d, a * 1000, p, d, b * 1000, a / b, d, s * 1000, g * 1000, (s <= g) ? "yes" : "NO"
  }'
}

while read -r field width _; do
  picture=$pictures/$field.png
  read -r -a peer <<< "$(width_options "$width")"
  rm -f "$work/path" "$work/alone" "$work/failed"
  window_path "$picture" "$width" > /dev/null
  alone solver_alone "$picture" "${peer[@]}" > /dev/null
  for ((i = 0; i < solve_runs; i++)); do
    window_path "$picture" "$width" >> "$work/path"
    alone solver_alone "$picture" "${peer[@]}" >> "$work/alone"
  done
  what="drop on the window to installed entry, $field, hint: width"
  if [[ -e $work/failed ]]; then
    echo "| $what | no solution | solve-field alone | - | - | - | - |"
    continue
  fi
  row "$what" "solve-field alone" "$solve_runs" 0 spread
done < "$work/fields"

# The share alone: the same path with a stand-in solve-field first on PATH
# that answers at once with the solution solve-field finds for the first
# field, against that stand-in run alone.
read -r first width _ < "$work/fields"
read -r -a peer <<< "$(width_options "$width")"
mkdir -p "$work/found" "$work/bin" "$work/alone-dir"
ln -s "$pictures/$first.png" "$work/found/picture.png"
solve-field --dir "$work/found" --temp-dir "$work/found" --overwrite --no-plots --new-fits none --corr none \
  --rdls none --match none --solved none --index-xyls none --cpulimit 125 "${peer[@]}" \
  "$work/found/picture.png" > /dev/null 2>&1 || true
if [[ ! -f $work/found/picture.wcs ]]; then
  echo "(solve-field found no solution for $first: the path around a solver that answers at once not measured)"
  exit 0
fi
cat > "$work/bin/solve-field" <<SCRIPT
#!/bin/sh
for last; do :; done
cp "$work/found/picture.wcs" "\${last%.*}.wcs"
SCRIPT
chmod +x "$work/bin/solve-field"
rm -f "$work/path" "$work/alone" "$work/failed"
export PATH=$work/bin:$PATH
window_path "$pictures/$first.png" "$width" > /dev/null
for ((i = 0; i < runs; i++)); do
  window_path "$pictures/$first.png" "$width" >> "$work/path"
  alone "$work/bin/solve-field" "$work/alone-dir/picture.png" >> "$work/alone"
done
what="drop on the window to installed entry around a solver that answers at once"
if [[ -e $work/failed ]]; then
  echo "| $what | failed | that solver alone | - | - | - | - |"
  exit 0
fi
row "$what" "that solver alone" "$runs" 1
