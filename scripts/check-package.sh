#!/usr/bin/env bash
# Checks the .deb that `make package` built in <build>/package: the desktop
# file and the metainfo as installed validate with nothing to report (the
# validate-tree run also matches them with the icons); every program is
# built with Debian's hardening (the stack protector, which lintian does not
# check, _FORTIFY_SOURCE, PIE, -z relro -z now); the texture module is in
# it; and lintian finds no error and no warning; its info tags are printed.
#   scripts/check-package.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

debs=("$build"/package/orvessa_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { echo "check-package: want one $build/package/orvessa_*.deb, found: ${debs[*]}" >&2; exit 1; }
deb=${debs[0]}

tree=$build/package/contents
rm -rf "$tree"
dpkg-deb --extract "$deb" "$tree"

status=0
report() {  # report NAME OUTPUT: anything printed counts as a finding
  if [[ -n "$2" ]]; then
    echo "check-package: $1:" >&2
    echo "$2" >&2
    status=1
  fi
}
report desktop-file-validate "$(desktop-file-validate "$tree/usr/share/applications/io.github.orvessa.Orvessa.desktop" 2>&1)"
# Errors and warnings fail; the one info, the <developer> tag that Debian 12's
# AppStream 0.16 does not know yet, is expected.
for mode in validate validate-tree; do
  file=$tree/usr/share/metainfo/io.github.orvessa.Orvessa.metainfo.xml
  [[ $mode == validate-tree ]] && file=$tree
  out=$(appstreamcli "$mode" --no-net --no-color "$file" 2>&1) || report "appstreamcli $mode" "$out"
  report "appstreamcli $mode" "$(grep -E '^[EW]:' <<< "$out" || true)"
done

# The programs: the package's executables under bin/ and libexec/. readelf
# reads any architecture's ELF, so a cross-built package is checked alike.
mapfile -t programs < <(find "$tree/usr/bin" "$tree/usr/libexec" -type f -perm -u+x 2> /dev/null | LC_ALL=C sort)
fortified=() unfortified=()
[[ ${#programs[@]} -gt 0 ]] || report programs "no program in the package"
for program in "${programs[@]}"; do
  name=${program#"$tree"}
  symbols=$(readelf --wide --dyn-syms "$program")
  dynamic=$(readelf --wide --dynamic "$program")
  # -fstack-protector-strong: the functions it guards call __stack_chk_fail.
  grep -q ' __stack_chk_fail' <<< "$symbols" || report "$name" "built without the stack protector"
  # _FORTIFY_SOURCE: the checked forms of the C library's functions. A
  # program whose calls all have sizes known when it is compiled keeps none
  # (the converter, since it starts the texture job with fork and exec); the
  # flags are the same for the whole build, so one program with them shows
  # that they were used.
  if grep -qE ' __[a-z0-9_]+_chk(@|$)' <<< "$symbols"; then
    fortified+=("$name")
  else
    unfortified+=("$name")
  fi
  grep -qE 'Type: +DYN|^ *Type: +DYN' < <(readelf --file-header "$program") || report "$name" "not a position-independent executable"
  grep -q 'BIND_NOW' <<< "$dynamic" || report "$name" "linked without -z now"
  readelf --wide --program-headers "$program" | grep -q GNU_RELRO || report "$name" "linked without -z relro"
done

if [[ ${#fortified[@]} -eq 0 ]]; then
  report _FORTIFY_SOURCE "no program of the package is built with it"
elif [[ ${#unfortified[@]} -gt 0 ]]; then
  echo "check-package: no checked C library call, so no trace of _FORTIFY_SOURCE, in: ${unfortified[*]} (it is in ${fortified[*]})"
fi

# The texture module: the texture helper, or (until the helper program
# lands) a converter that links the module's libraries itself.
texture_helper=$tree/usr/libexec/orvessa/orvessa-texture
if [[ ! -x $texture_helper ]] &&
   ! readelf --dynamic "$tree/usr/bin/orvessa-convert" 2> /dev/null | grep -q 'NEEDED.*libwcs'; then
  report texture "the package has no texture module (usr/libexec/orvessa/orvessa-texture)"
fi

# Lintian's own note that it runs as root is no finding about the package.
lintian_out=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || report lintian "$lintian_out"
lintian_out=$(grep -v '^running with root privileges is not recommended!$' <<< "$lintian_out" || true)
echo "check-package: $deb"
if [[ -n "$lintian_out" ]]; then
  echo "lintian:"
  sed 's/^/  /' <<< "$lintian_out"
else
  echo "lintian: no tags"
fi
exit "$status"
