# shellcheck shell=bash
# What the solving rows of scripts/bench-texture.sh and scripts/bench-drop.sh
# share, sourced by both: whether they can run, the star fields they solve,
# the peer (solve-field run alone, as the tool runs it) and the median.

# Says why the solving rows cannot run (solve-field, an index, Stellarium
# that draws the star fields, or Xvfb that it draws under, missing), or
# nothing when they can.
solving_missing() {
  if ! command -v solve-field > /dev/null; then
    echo "no solve-field (astrometry.net)"
    return
  fi
  # The index folders that the solver's configuration names, as the tool
  # reads them (texture/solver.cpp).
  local config=/etc/astrometry.cfg folder found=
  if [[ -r $config ]]; then
    while read -r key folder _; do
      [[ $key == add_path && -d $folder ]] || continue
      compgen -G "$folder/*.fits" > /dev/null && found=yes
    done < "$config"
  fi
  if [[ -z $found ]]; then
    echo "no astrometry.net index (astrometry-data-tycho2-*)"
    return
  fi
  if ! command -v stellarium > /dev/null || ! command -v Xvfb > /dev/null; then
    echo "no Stellarium or no Xvfb to draw the star fields"
  fi
}

# Draws the star fields of tests/stellarium into FOLDER as FIELD.png and
# prints each one's line: name, width (degrees), scale (arcseconds per
# pixel), centre RA and DEC (degrees).
#   draw_star_fields SOURCE_TREE FOLDER
draw_star_fields() {
  mkdir -p "$2"
  /usr/bin/python3 "$1/tests/stellarium/stellarium_solve_test.py" --pictures-only "$2"
}

# solve-field alone, as SolvePicture (texture/solver.cpp) runs it:
#   solver_alone PICTURE [SOLVE-FIELD OPTION]...
solver_alone() {
  local picture=$1 dir
  shift
  dir=$(mktemp -d)
  ln -s "$picture" "$dir/picture.png"
  solve-field --dir "$dir" --temp-dir "$dir" --overwrite --no-plots --new-fits none --corr none --rdls none \
    --match none --solved none --index-xyls none --cpulimit 125 "$@" "$dir/picture.png"
  local status=$?
  rm -rf "$dir"
  return $status
}

# solve-field's options for a field-width hint, as the tool gives them
# (within 20 %, "%.6g"):
#   width_options 5.3316 -> --scale-units degwidth --scale-low 4.26528 --scale-high 6.39792
width_options() {
  awk -v v="$1" 'BEGIN { printf "--scale-units degwidth --scale-low %.6g --scale-high %.6g\n", v * 0.8, v * 1.2 }'
}

# The median of the numbers in FILE, one a line.
median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
