#!/usr/bin/env bash
# The ORVESSA_TEXTURE option at configure time, each row a configure of the
# sources into a folder of its own (nothing built): AUTO with a library
# missing leaves the module out with a status line, ON with it missing
# stops the configure naming it, OFF leaves it out, and any other value is
# refused. A library is made missing with CMAKE_DISABLE_FIND_PACKAGE_<name>.
# Usage: texture_option.sh SOURCE_DIR CMAKE
set -euo pipefail
source=$1 cmake=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "texture_option: $*" >&2; failures=$((failures + 1)); }

# name | options | configure succeeds (yes/no) | a line the output holds
rows=(
  "auto, nlohmann-json missing|-DORVESSA_TEXTURE=AUTO -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON|yes|nlohmann_json not found: the texture module and orvessa-texture are not built"
  "on, nlohmann-json missing|-DORVESSA_TEXTURE=ON -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON|no|ORVESSA_TEXTURE is ON, but nlohmann_json not found"
  "off|-DORVESSA_TEXTURE=OFF|yes|ORVESSA_TEXTURE is OFF: the texture module and orvessa-texture are not built"
  "another value|-DORVESSA_TEXTURE=maybe|no|ORVESSA_TEXTURE is ON, OFF or AUTO, not 'maybe'"
)
for row in "${rows[@]}"; do
  IFS='|' read -r name options succeeds line <<< "$row"
  build=$work/${name//[ ,]/_}
  code=0
  # shellcheck disable=SC2086
  "$cmake" -S "$source" -B "$build" -DBUILD_TESTING=OFF -DORVESSA_BUILD_UI=OFF $options > "$build.log" 2>&1 || code=$?
  if [[ $succeeds == yes && $code -ne 0 ]]; then fail "$name: the configure failed"; cat "$build.log" >&2; fi
  if [[ $succeeds == no && $code -eq 0 ]]; then fail "$name: the configure succeeded"; fi
  grep -qF -- "$line" "$build.log" || { fail "$name: no line '$line'"; cat "$build.log" >&2; }
  # Left out means no target for it in the generated build.
  if [[ $succeeds == yes ]] && grep -q "orvessa-texture" "$build/Makefile" 2>/dev/null; then
    fail "$name: orvessa-texture is still a target"
  fi
done
exit $((failures > 0))
