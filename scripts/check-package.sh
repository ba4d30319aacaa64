#!/usr/bin/env bash
# Checks the .deb that `make package` built in <build>/package: the desktop
# file and the metainfo as installed validate with nothing to report (the
# validate-tree run also matches them with the icons), and lintian finds no
# error and no warning; its info tags are printed.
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
