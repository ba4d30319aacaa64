#!/usr/bin/env bash
# Which shared objects each program loads at start (ldd: the whole tree):
# the converter the C++ runtime only (no Qt, ICU nor GLib), the window none of the
# texture module's, and orvessa-texture all of them (so that the check
# cannot pass by looking at nothing).
# Usage: linked_libraries.sh ORVESSA_CONVERT ORVESSA_TEXTURE [ORVESSA]
set -euo pipefail
convert=$1 helper=$2 window=${3:-}
failures=0
fail() { echo "linked_libraries: $*" >&2; failures=$((failures + 1)); }
loads() { ldd "$1" | awk '{print $1}'; }

texture_libraries='libcfitsio|libwcs|liberfa|libcurl|libgnutls|libkrb5|libldap'
if loads "$convert" | grep -E "$texture_libraries|libQt6|libicu|libglib"; then
  fail "orvessa-convert loads the above"
fi
if [[ -n $window ]] && loads "$window" | grep -E "$texture_libraries"; then
  fail "orvessa loads the above"
fi
for need in libcfitsio libwcs liberfa libQt6Gui; do
  loads "$helper" | grep -q "^$need" || fail "orvessa-texture does not load $need"
done
# The converter needs nothing past the C and C++ runtimes (and the
# sanitizers' runtimes in a sanitizer build; libdl before glibc 2.34).
if readelf -d "$convert" | grep NEEDED | grep -v -E '\[(libstdc\+\+|libgcc_s|libc|libm|libdl|libasan|libubsan)\.so'; then
  fail "orvessa-convert needs more than the C and C++ runtimes"
fi
exit $((failures > 0))
