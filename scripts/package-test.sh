#!/usr/bin/env bash
# Tries the package that `make package` built as a user would, in a clean
# root of the Debian release it was built for (its version says which:
# 1.2.0-1~deb12u1 is for Debian 12, ~deb13u1 for 13), unpacked into
# <build>/package-test/root from the root that scripts/debian-root.sh makes
# once with mmdebstrap and caches:
#   1. `apt-get install ./orvessa_<version>_<arch>.deb` resolves and installs;
#   2. the installed orvessa-convert writes the panels' texts and names the
#      package's upstream version;
#   3. the installed orvessa starts on the offscreen platform, paints its
#      main window, and ends when sent SIGTERM;
#   4. `apt-get purge --autoremove` leaves no file behind that was not in
#      the root before the install.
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

  echo "package-test: 1. apt-get install ./$(basename "$deb")"
  cp "$deb" "$root/tmp/"
  # Without the recommended packages, as in a container: they would bring
  # the whole desktop stack with systemd, which a purge rightly leaves.
  in_root sh -c "cd /tmp && apt-get install -y -q --no-install-recommends ./$(basename "$deb")" > "$log/install.log" 2>&1 ||
    { tail -n 30 "$log/install.log" >&2; echo "package-test: install failed (log: $log/install.log)" >&2; exit 1; }
  in_root dpkg-query -L orvessa > "$log/files.txt"

  echo "package-test: 2. orvessa-convert"
  failures=0
  # A row: the operands, then the text the panel shows for them.
  while IFS='|' read -r operands expected; do
    # shellcheck disable=SC2086  # the operands are words on purpose
    got=$(in_root orvessa-convert $operands 2>&1) || true
    if [[ "$got" == "$expected" ]]; then
      echo "  orvessa-convert $operands -> $got"
    else
      echo "  orvessa-convert $operands: want '$expected', got '$got'" >&2
      failures=$((failures + 1))
    fi
  done <<'EOF'
hms 123.456|8h 13m 49s
dms -45.5|-45° 30' 0"
ra 8 13 49|123.4542
dec - 45 30 0|-45.5000
corner 8 13 49 - 45 30 0|123.4542, -45.5000
EOF
  # shellcheck disable=SC2016  # dpkg-query's own field syntax
  version=$(in_root dpkg-query -W -f='${Version}' orvessa)
  got=$(in_root orvessa-convert --version 2>&1 | head -n 1) || true
  # The program knows the upstream version; the Debian revision is the package's.
  if [[ "$got" == *" ${version%%-*}" ]]; then
    echo "  orvessa-convert --version -> $got"
  else
    echo "  orvessa-convert --version: want the package's upstream version ${version%%-*}, got '$got'" >&2
    failures=$((failures + 1))
  fi
  (( failures == 0 )) || exit 1

  echo "package-test: 3. orvessa on the offscreen platform"
  # As an ordinary user (nobody), with Qt's painting log: the line that
  # flushes the whole main window to its backing store says it painted.
  mkdir -m 700 "$root/tmp/user" && chown 65534:65534 "$root/tmp/user"
  chroot --userspec=65534:65534 "$root" env -i PATH=/usr/bin:/bin HOME=/tmp/user XDG_RUNTIME_DIR=/tmp/user \
    LC_ALL=C QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.widgets.painting.info=true \
    orvessa > "$log/orvessa.log" 2>&1 &
  pid=$!
  # Qt 6.4 names the window; Qt 6.8 says "top level", the only one shown.
  painted='Flushing (QRegion\(0,0 [0-9]+x[0-9]+\) of orvessa::TForm1\(0x[0-9a-f]+, name="Form1"\)|top level QRegion\(0,0 [0-9]+x[0-9]+\) )'
  for _ in $(seq 100); do
    grep -Eq "$painted" "$log/orvessa.log" && break
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  if ! grep -Eq "$painted" "$log/orvessa.log" || ! kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid" 2> /dev/null || true
    tail -n 20 "$log/orvessa.log" >&2
    echo "package-test: orvessa did not start and paint within 10 s (log: $log/orvessa.log)" >&2
    exit 1
  fi
  echo "  painted its main window; sending SIGTERM"
  kill -TERM "$pid"
  # SIGTERM ends the program (exit code 0 where it closes its window, 143
  # where the signal's default action ends it); a hang would stop here.
  for _ in $(seq 50); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid"
    echo "package-test: orvessa was still running 5 s after SIGTERM" >&2
    exit 1
  fi
  code=0
  wait "$pid" || code=$?
  echo "  ended with exit code $code"
  rm -rf "$root/tmp/user"

  echo "package-test: 4. apt-get purge --autoremove orvessa"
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
tar -C "$work/root" -xf "$(scripts/debian-root.sh "$suite")"
# apt there fetches the package's dependencies through the host's resolver.
cp -L /etc/resolv.conf "$work/root/etc/resolv.conf"
# The steps run from the host, each command chrooted; the mounts stay for
# the whole run inside one namespace.
unshare --mount --propagation private bash -euc '
  root=$1; shift
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount --rbind /sys "$root/sys"
  exec "$@"' package-test "$work/root" \
  "$PWD/scripts/package-test.sh" --in-root "$work/root" "${debs[0]}" "$build"
rm -rf "$work/root"
echo "package-test: passed in $(( $(date +%s) - start )) s"
