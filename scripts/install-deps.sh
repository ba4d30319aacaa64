#!/usr/bin/env bash
# Installs the Debian 12 packages that the named groups need and that are not
# installed yet; does nothing when all are present. Runs apt-get through sudo
# when not root. Groups: build (compile and run the program), test (the test
# suites, including the X tests), bench (the peers of the benchmarks, the
# desktop that the idle measurement drives, and the instruction counter of
# the start-up row), fuzz (clang with libFuzzer and
# the sanitizers), cross (the cross compilers, qemu-user and GoogleTest's
# sources for the other hosts), package (dpkg-buildpackage and dh, the
# package's checks, the clean roots and autopkgtest of make package-test,
# the icons' renderer), windows (make windows and make windows-test).
set -euo pipefail

declare -A group=(
  [build]="cmake make g++ qt6-base-dev libgl-dev libxcb1-dev libfontconfig-dev pkg-config wcslib-dev libcfitsio-dev liberfa-dev nlohmann-json3-dev"
  [test]="libgtest-dev bash-completion xvfb openbox xclip xdotool x11-utils libbenchmark-dev libfast-float-dev liberfa-dev python3-astropy at-spi2-core dbus python3-gi gir1.2-atspi-2.0 sway xwayland wtype wl-clipboard qt6-wayland x11-xkb-utils icewm xfwm4"
  [bench]="libbenchmark-dev libfast-float-dev liberfa-dev xvfb openbox xdotool xclip python3-astropy valgrind"
  [fuzz]="clang-14 libclang-rt-14-dev"
  [cross]="cmake make g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu g++-i686-linux-gnu qemu-user googletest"
  [package]="dpkg-dev build-essential debhelper lintian desktop-file-utils appstream mmdebstrap autopkgtest librsvg2-bin"
  [windows]="cmake make ninja-build g++ qt6-base-dev qt6-base-dev-tools g++-mingw-w64-x86-64-posix dpkg-dev wine64 fonts-wine nsis zip googletest xvfb xdotool xclip pkgconf"
)
# The windows group: ninja for the one large build, Qt for Windows;
# MinGW-w64 with the posix thread model, the host's Qt
# tools for the Qt that scripts/windows-qt.sh builds from Debian's source
# (dpkg-source unpacks it), Wine to run what is built, NSIS for the
# installer, zip for the portable folder, GoogleTest's sources, and the
# virtual display, keys and clipboard of the program's run under Wine.
# libxcb1-dev: the windows' own requests to the X window manager.
# libfontconfig-dev: the Latin face for a missing design face, asked of
# fontconfig (which Qt runs on) as in an English-speaking setting. The test
# group's at-spi2-core to gir1.2-atspi-2.0: the accessibility bus and the
# reader of the X session test, which sees the windows as a screen reader
# does.
# Its sway to x11-xkb-utils: a Wayland session with XWayland for the Wayland
# test (wl-paste reads its clipboard, setxkbmap gives XWayland a keymap).
# pkg-config, wcslib-dev, libcfitsio-dev, liberfa-dev, nlohmann-json3-dev:
# the texture module (plate solutions, frames, textures.json).
# python3-astropy: the texture tests' peer, and the benchmark's.
# The end-to-end texture test: Stellarium itself, Mesa's software GL that
# draws it under Xvfb, and Pillow that reads the pictures and its
# screenshots (astropy reprojects the picture onto its view).
group[test]+=" stellarium libgl1-mesa-dri python3-pil"
# orca: the screen reader whose speech the screen reader test checks;
# fonts-ipafont-gothic: a Japanese face, which the Japanese locale's test
# needs to show that Latin text keeps its faces.
group[test]+=" orca fonts-ipafont-gothic"

# texture --solve: astrometry.net's solve-field and the Tycho-2 index files
# for fields of about a degree and up (154 MB), for the solving tests
# (star fields that Stellarium draws) and the benchmark's solving rows.
group[test]+=" astrometry.net astrometry-data-tycho2-08 astrometry-data-tycho2-09 astrometry-data-tycho2-10-19"
group[bench]+=" stellarium libgl1-mesa-dri python3-pil astrometry.net astrometry-data-tycho2-08 astrometry-data-tycho2-09 astrometry-data-tycho2-10-19"

# The texture module for Windows: scripts/windows-libs.sh builds the source
# packages of the host's liberfa-dev, libcfitsio-dev, wcslib-dev and
# nlohmann-json3-dev (their versions are its key), ERFA with its autotools,
# cfitsio with MinGW's zlib; imagemagick: the JPEG picture of the Windows
# texture test.
group[windows]+=" liberfa-dev libcfitsio-dev wcslib-dev nlohmann-json3-dev libz-mingw-w64-dev autoconf automake libtool imagemagick"

# `install-deps.sh --list SUITE GROUP ...` prints the packages of the groups
# for a Debian suite (bookworm, trixie, forky) on one line and installs
# nothing: what scripts/root-test.sh puts into a clean root of that suite.
# The groups' names hold on Debian 12, 13 and testing alike (the t64
# libraries come in through the -dev packages); a suite whose names differ
# gets its own lines here.
list=
if [[ ${1:-} == --list ]]; then
  list=${2:?usage: install-deps.sh --list SUITE GROUP ...}
  shift 2
fi

wanted=()
for g in "${@:-build}"; do
  [[ -n "${group[$g]+x}" ]] || { echo "install-deps: unknown group '$g'" >&2; exit 2; }
  read -r -a pkgs <<< "${group[$g]}"
  wanted+=("${pkgs[@]}")
done
if [[ -n $list ]]; then
  printf '%s\n' "${wanted[@]}" | awk '!seen[$0]++' | paste -sd' ' -
  exit 0
fi

missing=()
for p in "${wanted[@]}"; do
  if [[ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" != installed ]]; then
    missing+=("$p")
  fi
done
# Remove repeats while keeping order.
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk 'NF && !seen[$0]++')
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
# sudo resets the environment: DEBIAN_FRONTEND goes through as an
# assignment on its command line, so that debconf asks nothing.
run=(env DEBIAN_FRONTEND=noninteractive)
if [[ "$(id -u)" -ne 0 ]]; then
  if ! command -v sudo > /dev/null; then
    echo "install-deps: installing needs root, and sudo is not installed: run this command as root," \
         "or install sudo (as root: apt-get install sudo; adduser $(id -un) sudo) and try again" >&2
    exit 1
  fi
  run=(sudo DEBIAN_FRONTEND=noninteractive)
fi
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -o DPkg::Lock::Timeout=900 -y -qq --no-install-recommends "${missing[@]}"
