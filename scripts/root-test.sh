#!/usr/bin/env bash
# Runs make targets of this checkout in a clean Debian root of another
# suite, as a fresh clone there would: the root (made once and cached by
# scripts/debian-root.sh, with the packages of install-deps.sh's groups for
# that suite) is unpacked into DIR/root, the tracked files of the checkout
# are copied to /src inside it (no build folder, nothing untracked), and
# `make TARGET ...` runs in /src with JOBS (default 4) jobs.
#   scripts/root-test.sh SUITE DIR TARGET ...
#   scripts/root-test.sh SUITE DIR    makes (or finds) the root alone
# A package built there (`package` among the targets) is copied to
# DIR/package/. Only a run of `package` alone keeps a root whose copy of the
# sources is still the checkout's, and builds on in it; when that root has
# built the package of these sources already (test-trixie's `test package`
# before package-test's package-trixie), the package is not built again.
# Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
suite=${1:?usage: root-test.sh SUITE DIR TARGET ...}
dir=${2:?usage: root-test.sh SUITE DIR TARGET ...}
shift 2
targets=("$@")
jobs=${JOBS:-4}

read -r -a packages <<< "$(scripts/install-deps.sh --list "$suite" build test package)"
tarball=$(scripts/debian-root.sh "$suite" amd64 "${packages[@]}")
# With no target, only the root is made (or found).
[[ ${#targets[@]} -gt 0 ]] || exit 0
root=$dir/root

reuse=
[[ ${targets[*]} == package ]] && reuse=reuse
scripts/debian-root.sh --unpack "$tarball" "$dir" $reuse

# The copy has no git: the package's time stamp, the last commit's, comes
# from here.
epoch=$(git log -1 --format=%ct)
# The root's tarball and sources (DIR/stamp) and that time make the package.
built="$(< "$dir/stamp") $epoch"
if [[ -n $reuse && -f $dir/package/stamp && $(< "$dir/package/stamp") == "$built" ]] &&
   compgen -G "$dir/package/orvessa_*.deb" > /dev/null; then
  echo "root-test: $suite: make package: built from these sources already, $(ls "$dir"/package/orvessa_*.deb)"
  exit 0
fi
for target in "${targets[@]}"; do
  start=$(date +%s)
  echo "root-test: $suite: make $target"
  scripts/debian-root.sh --run "$root" make -C /src --no-print-directory "$target" JOBS="$jobs" SOURCE_DATE_EPOCH="$epoch"
  echo "root-test: $suite: make $target passed in $(( $(date +%s) - start )) s"
done
if [[ " ${targets[*]} " == *" package "* ]]; then
  mkdir -p "$dir/package"
  rm -f "$dir"/package/orvessa_*.deb "$dir/package/stamp"
  cp "$root"/src/build/package/orvessa_*.deb "$dir/package/"
  echo "$built" > "$dir/package/stamp"
fi
