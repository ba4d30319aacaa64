#!/usr/bin/env bash
# `make package ARCH=arm64` (or armhf): the Raspberry Pi package, cross-built
# from debian/ with dpkg-buildpackage -a and Debian 12's multiarch, in a
# clean root that holds both Pi architectures beside amd64 (made once by
# scripts/debian-root.sh and cached):
#   1. the tracked files of the checkout are copied to /src in the root
#      (build-pi/root, shared by both architectures while the sources stay
#      the same);
#   2. scripts/debian-package.sh builds the package there; its tests run
#      under qemu-user with the root's libraries (dh_auto_test: the core,
#      command-line and offscreen window tests; the desktop tests need a
#      native display and program, and stay on the build machine);
#   3. the main window test's functions that qemu-user can run (debian/rules
#      leaves that test out);
#   4. the package is checked as `make package` checks it, then copied to
#      build-<arch>/package/.
# Needs root.
#   scripts/cross-package.sh ARCH
#   scripts/cross-package.sh --root   makes (or finds) the root alone
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:?usage: cross-package.sh arm64|armhf|--root}
case $arch in arm64|armhf|--root) ;; *) echo "cross-package: ARCH is arm64 or armhf, not '$arch'" >&2; exit 2 ;; esac
jobs=${JOBS:-4}

# What the root holds, and why:
#   crossbuild-essential-*   Debian's cross compilers and the targets' C libraries;
#   qt6-base-dev             Qt for the build machine, whose moc the cross build runs;
#   qt6-base-dev:*           Qt for each target (Widgets, Qt Test, the offscreen platform);
#   libxcb1-dev:*            the windows' requests to the X window manager;
#   libfontconfig-dev:*      the Latin face for a missing design face;
#   wcslib-dev:* libcfitsio-dev:* liberfa-dev:* nlohmann-json3-dev
#                            the texture module's plate solutions and textures.json;
#   googletest               GoogleTest's sources, built for each target;
#   qemu-user                runs the targets' tests;
#   python3-astropy          the texture tests' peer, run natively;
#   dpkg-dev debhelper ...   dpkg-buildpackage and dh, the package's checks.
packages=(crossbuild-essential-arm64 crossbuild-essential-armhf cmake make debhelper
          qt6-base-dev qt6-base-dev:arm64 qt6-base-dev:armhf libxcb1-dev:arm64 libxcb1-dev:armhf
          libfontconfig-dev:arm64 libfontconfig-dev:armhf
          pkg-config wcslib-dev:arm64 wcslib-dev:armhf libcfitsio-dev:arm64 libcfitsio-dev:armhf
          liberfa-dev:arm64 liberfa-dev:armhf nlohmann-json3-dev
          googletest qemu-user python3-astropy dpkg-dev lintian desktop-file-utils appstream)
tarball=$(scripts/debian-root.sh bookworm amd64,arm64,armhf "${packages[@]}")
[[ $arch != --root ]] || exit 0
dir=build-pi
root=$dir/root

scripts/debian-root.sh --unpack "$tarball" "$dir" reuse

start=$(date +%s)
echo "cross-package: $arch"
# The sources in the root are a copy without git: the time of the last
# commit comes from here.
epoch=$(git log -1 --format=%ct)
# shellcheck disable=SC2016  # expanded by the inner shell
scripts/debian-root.sh --run "$root" bash -euc '
  arch=$1 jobs=$2 epoch=$3 out=/src/build-$1
  cd /src
  JOBS=$jobs SOURCE_DATE_EPOCH=$epoch scripts/debian-package.sh "$out" "$arch"
  build=$(echo "$out"/package/build/orvessa-*/obj-*)
  # Of the main window test, all but the check that starts the test again:
  # QProcess starts a child with clone(CLONE_PIDFD), which qemu-user 7.2
  # refuses (EINVAL); the build machine runs it.
  (
    cd "$build/tests/ui"
    export QT_QPA_PLATFORM=offscreen LC_ALL=C XDG_RUNTIME_DIR=$PWD/runtime
    mapfile -t functions < <(./main_window_test -functions 2> /dev/null |
      grep -vxE "(controlLookupIsChecked|wrongLookupEndsTheProgram)\(\)" | sed -n "s/()$//p")
    ./main_window_test -silent "${functions[@]}"
  )
  scripts/check-package.sh "$out"
' cross-package "$arch" "$jobs" "$epoch"
mkdir -p "build-$arch/package"
rm -f "build-$arch"/package/orvessa_*.deb
cp "$root/src/build-$arch"/package/orvessa_*.deb "build-$arch/package/"
echo "cross-package: $arch built, tested and checked in $(( $(date +%s) - start )) s: $(ls "build-$arch"/package/orvessa_*.deb)"
