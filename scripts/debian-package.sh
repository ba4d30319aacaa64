#!/usr/bin/env bash
# Builds the Debian package from the source package in debian/ with
# dpkg-buildpackage, for the Debian release of the building system (its
# library dependencies differ: Debian 13's carry t64), and leaves it in
# <build>/package/orvessa_<version>_<arch>.deb:
#   1. the tracked files (or, in a copy without git, every file but the
#      build folders) are copied to <build>/package/build/orvessa-<version>;
#   2. that copy's debian/changelog gets the release's entry on top:
#      1.2.0-1~deb12u1 for bookworm on Debian 12, ~deb13u1 on 13, ~deb14u1
#      on testing, dated SOURCE_DATE_EPOCH (by default the last commit's
#      time), which dpkg-buildpackage hands on to the build;
#   3. dpkg-buildpackage -b builds it with dh; ARCH cross-builds for that
#      Debian architecture (in a multiarch root that holds its libraries).
# DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES pass through (nocheck leaves the
# tests out); JOBS sets the build's jobs.
#   scripts/debian-package.sh BUILD [ARCH]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:?usage: debian-package.sh BUILD [ARCH]}")
arch=${2:-}
jobs=${JOBS:-4}

# The upstream version is the project's: debian/changelog must have its entry.
project_version=$(sed -n 's/^project(Orvessa VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
debian_version=$(dpkg-parsechangelog -S Version)
if [[ ${debian_version%-*} != "$project_version" ]]; then
  echo "debian-package: debian/changelog's newest entry is $debian_version, the project's version is $project_version:" \
       "add its entry (dch -v $project_version-1)" >&2
  exit 1
fi

# The Debian release: VERSION_ID, or for testing (no VERSION_ID) the number
# its code name stands for.
# shellcheck disable=SC1091
. /etc/os-release
number=${VERSION_ID:-}
if [[ -z $number ]]; then
  case ${VERSION_CODENAME:-} in
    bookworm) number=12 ;; trixie) number=13 ;; forky) number=14 ;; duke) number=15 ;;
  esac
fi
[[ -n $number && -n ${VERSION_CODENAME:-} ]] ||
  { echo "debian-package: /etc/os-release names no Debian release" >&2; exit 1; }
version=$debian_version~deb${number}u1

if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2> /dev/null || dpkg-parsechangelog -S Timestamp)
fi
export SOURCE_DATE_EPOCH

# The entry stands later than the one below it, as Debian's tools want,
# even for a commit older than that entry.
stamp=$SOURCE_DATE_EPOCH
newest=$(dpkg-parsechangelog -S Timestamp)
(( stamp > newest )) || stamp=$((newest + 1))

work=$build/package/build
source=$work/orvessa-$project_version
rm -rf "$work"
mkdir -p "$source"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  git ls-files -z | tar --null -T - --ignore-failed-read -cf - | tar -C "$source" -xf -
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -C "$source" -xf -
fi
{
  printf 'orvessa (%s) %s; urgency=medium\n\n' "$version" "$VERSION_CODENAME"
  printf '  * Built for Debian %s (%s).\n\n' "$number" "$VERSION_CODENAME"
  printf ' -- %s  %s\n\n' "$(dpkg-parsechangelog -S Maintainer)" "$(date -u -R -d "@$stamp")"
  cat debian/changelog
} > "$source/debian/changelog"

options=(-b -us -uc "-j$jobs")
# A cross build: the multiarch root's packages (cross-package.sh) stand for
# the build dependencies, some of which (GoogleTest's sources instead of
# its libraries) a cross build takes in another form.
[[ -z $arch ]] || options+=(-a "$arch" -d)
start=$(date +%s)
echo "debian-package: orvessa $version${arch:+ for $arch}"
(cd "$source" && dpkg-buildpackage "${options[@]}") > "$work/build.log" 2>&1 ||
  { tail -n 60 "$work/build.log" >&2; echo "debian-package: dpkg-buildpackage failed (log: $work/build.log)" >&2; exit 1; }
rm -f "$build"/package/orvessa_*.deb
mv "$work"/orvessa_*.deb "$build/package/"
echo "debian-package: $(ls "$build"/package/orvessa_*.deb) in $(( $(date +%s) - start )) s"
