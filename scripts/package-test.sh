#!/usr/bin/env bash
# Tries the package that `make package` built as a user would, in a clean
# root of the Debian release it was built for (its version says which:
# 1.2.0-1~deb12u1 is for Debian 12, ~deb13u1 for 13), made once by
# scripts/debian-root.sh with mmdebstrap and cached:
#   1. autopkgtest runs the package's tests (debian/tests) with the package
#      installed in a copy of that root (its unshare testbed);
#   2. in <build>/package-test/root, unpacked from the same root,
#      `apt-get install ./orvessa_<version>_<arch>.deb` resolves and
#      installs, and `apt-get purge --autoremove` leaves no file behind
#      that was not in the root before the install.
# Needs root (chroot, and /proc, /sys and /dev mounted in the root).
#   scripts/package-test.sh [BUILD]
set -euo pipefail

# The steps, with the root's mounts in place (scripts/debian-root.sh --run):
# `package-test.sh --in-root ROOT DEB BUILD`.
if [[ ${1:-} == --in-root ]]; then
  root=$2 deb=$3 build=$4
  log=$build/package-test
  in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive LC_ALL=C "$@"; }
  # Every path of the root but the kernel's, the scratch folders and apt's
  # and dpkg's own records and logs, which installing rightly changes.
  snapshot() {
    in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
      -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache/apt -o -path /var/cache/debconf \
      -o -path /var/cache/ldconfig -o -path /var/log \) -prune -o -print | LC_ALL=C sort
  }

  # The cached root's package lists may be older than the archive. libc6
  # recommends libidn2-0, which every system that installs recommends has;
  # in the minimal root a dependency would pull it in, and a purge rightly
  # keeps what libc6 recommends.
  in_root sh -c 'apt-get update -q && apt-get install -y -q libidn2-0' > "$log/update.log" 2>&1 ||
    { tail -n 30 "$log/update.log" >&2; echo "package-test: apt-get update failed" >&2; exit 1; }
  snapshot > "$log/before.txt"

  echo "package-test: 2. apt-get install ./$(basename "$deb")"
  cp "$deb" "$root/tmp/"
  # Without the recommended packages, as in a container: they would bring
  # the whole desktop stack with systemd, which a purge rightly leaves.
  in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" > "$log/install.log" 2>&1 ||
    { tail -n 30 "$log/install.log" >&2; echo "package-test: install failed (log: $log/install.log)" >&2; exit 1; }
  in_root dpkg-query -L orvessa > "$log/files.txt"

  echo "package-test: 3. apt-get purge --autoremove orvessa"
  in_root apt-get purge -y -q --autoremove orvessa > "$log/purge.log" 2>&1 ||
    { tail -n 30 "$log/purge.log" >&2; exit 1; }
  if in_root dpkg-query -W orvessa > /dev/null 2>&1; then
    echo "package-test: dpkg still knows orvessa after the purge" >&2
    exit 1
  fi
  snapshot > "$log/after.txt"
  left=$(comm -13 "$log/before.txt" "$log/after.txt")
  if [[ -n "$left" ]]; then
    echo "package-test: left behind after the purge:" >&2
    echo "$left" >&2
    exit 1
  fi
  echo "  nothing left behind ($(wc -l < "$log/files.txt") paths were installed)"
  exit 0
fi

[[ $(id -u) -eq 0 ]] || { echo "package-test: needs root (chroot and mounts), as CI runs it" >&2; exit 1; }
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
debs=("$build"/package/orvessa_*.deb)
[[ ${#debs[@]} -eq 1 && -f "${debs[0]}" ]] || { echo "package-test: want one $build/package/orvessa_*.deb; run make package" >&2; exit 1; }

# The Debian release from the version's ~debNN.
# shellcheck disable=SC2016  # dpkg-deb's own field syntax
version=$(dpkg-deb --show --showformat='${Version}' "${debs[0]}")
case $version in
  *~deb12u*) suite=bookworm ;;
  *~deb13u*) suite=trixie ;;
  *~deb14u*) suite=forky ;;
  *) echo "package-test: version $version names no Debian release (~debNNuM)" >&2; exit 1 ;;
esac

work=$build/package-test
rm -rf "$work"
mkdir -p "$work/root"
start=$(date +%s)
echo "package-test: $(basename "${debs[0]}") in a clean $suite root"
tarball=$(scripts/debian-root.sh "$suite")

# Runs COMMAND with /proc, /dev and /sys mounted into the root ROOT, the
# mounts private to it and gone when it ends: `in_namespace ROOT COMMAND ...`.
in_namespace() {
  # shellcheck disable=SC2016  # expanded by the inner shell
  unshare --mount --propagation private bash -euc '
    root=$1; shift
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    exec "$@"' package-test "$@"
}

echo "package-test: 1. autopkgtest (debian/tests)"
# In a root of its own (autopkgtest's chroot testbed, which installs the
# package and what the tests need). The tests come from this checkout's
# debian/tests; the package is the one built, not one built again.
# autopkgtest copies the source tree into the testbed: debian/ is all that
# the tests need of it.
mkdir -p "$work/testbed" "$work/source"
tar -C "$work/testbed" -xf "$tarball"
cp -L /etc/resolv.conf "$work/testbed/etc/resolv.conf"
cp -a debian "$work/source/"
status=0
in_namespace "$work/testbed" autopkgtest --no-built-binaries --output-dir "$work/autopkgtest" "${debs[0]}" "$work/source/" \
  -- chroot "$work/testbed" > "$work/autopkgtest.log" 2>&1 || status=$?
rm -rf "$work/testbed"
# 0: all passed; 2: some were skipped, and none failed; 8: no test at all.
if (( status != 0 && status != 2 )); then
  tail -n 40 "$work/autopkgtest.log" >&2
  echo "package-test: autopkgtest failed with status $status (log: $work/autopkgtest.log)" >&2
  exit 1
fi
sed -n 's/^\(installed-programs .*\)$/  \1/p' "$work/autopkgtest.log"

tar -C "$work/root" -xf "$tarball"
# apt there fetches the package's dependencies through the host's resolver.
cp -L /etc/resolv.conf "$work/root/etc/resolv.conf"
# The steps run from the host, each command chrooted; the mounts stay for
# the whole run inside one namespace.
in_namespace "$work/root" "$PWD/scripts/package-test.sh" --in-root "$work/root" "${debs[0]}" "$build"
rm -rf "$work/root"
echo "package-test: passed in $(( $(date +%s) - start )) s"
