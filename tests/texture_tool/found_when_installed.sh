#!/usr/bin/env bash
# An installed orvessa-convert finds the installed orvessa-texture from its
# own folder (bin/ -> libexec/orvessa/), with an empty PATH and from any
# working folder; the helper is not installed on PATH (bin/).
# Usage: found_when_installed.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/usr" > "$work/install.log" 2>&1 || { cat "$work/install.log" >&2; exit 1; }
failures=0
fail() { echo "found_when_installed: $*" >&2; failures=$((failures + 1)); }

[[ ! -e $work/usr/bin/orvessa-texture ]] || fail "orvessa-texture is installed in bin/"
helper=$(find "$work/usr" -path '*/orvessa/orvessa-texture' -type f)
[[ -x $helper ]] || fail "no orvessa-texture in LIBEXECDIR/orvessa"

# Pasted corners, counterclockwise; the members as the converter writes them.
corners='05:35:20 -05:30:00
05:34:00 -05:30:00
05:34:00 -05:00:36
05:35:20 -05:00:36
'
expected='"worldCoords" : [[[83.8333, -5.5000], [83.5000, -5.5000], [83.5000, -5.0100], [83.8333, -5.0100]]],
"textureCoords" : [[[0,0], [1,0], [1,1], [0,1]]]'
cd /
out=$(printf '%s' "$corners" | env -u ORVESSA_TEXTURE_TOOL PATH= LC_ALL=C "$work/usr/bin/orvessa-convert" texture 2>&1) \
  || fail "orvessa-convert texture failed: $out"
[[ $out == "$expected" ]] || fail "orvessa-convert texture wrote: $out"

# A locale name outside the converter's table is read by its module, found
# the same way (libexec/orvessa/orvessa-locale.so).
[[ -f $(dirname "$helper")/orvessa-locale.so ]] || fail "no orvessa-locale.so beside orvessa-texture"
out=$(env PATH= LC_ALL=sr_RS@latin "$work/usr/bin/orvessa-convert" ra 12 30 0 2>&1) \
  || fail "orvessa-convert ra in sr_RS@latin failed: $out"
[[ $out == "187,5000" ]] || fail "orvessa-convert ra in sr_RS@latin wrote: $out"
exit $((failures > 0))
