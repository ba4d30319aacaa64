#!/usr/bin/env bash
# Makes a clean Debian root with mmdebstrap, once, and keeps it as a tarball
# outside the checkout, keyed by the suite, the architectures and the
# packages in it; a second call with the same three only names the tarball.
#   scripts/debian-root.sh SUITE [ARCHES] [PACKAGE ...]   prints the tarball
#   scripts/debian-root.sh --unpack TARBALL DIR [reuse]   unpacks it with the sources
#   scripts/debian-root.sh --run DIR COMMAND ...          runs in an unpacked root
# SUITE: bookworm, trixie or forky (Debian testing). ARCHES: comma-separated,
# the first the root's own (default amd64); the others become foreign
# architectures of dpkg, for multiarch cross builds. PACKAGE: apt names,
# ARCH-qualified ones (qt6-base-dev:arm64) included. The tarball:
#   ${ORVESSA_CACHE:-$HOME/.cache/orvessa}/root-<suite>-<arches>-<hash>.tar
# --run mounts /proc, /dev and /sys into DIR in a mount and process namespace
# of its own (gone, with every process started inside, when COMMAND ends),
# and runs COMMAND there as root with a plain environment; programs of the
# root's foreign architectures run under its qemu-user. Needs root.
set -euo pipefail

[[ $(id -u) -eq 0 ]] || { echo "debian-root: needs root (mmdebstrap's root mode, chroot and mounts)" >&2; exit 1; }

# --unpack TARBALL DIR [reuse]: the root into DIR/root, and a copy of the
# checkout's tracked files (no build folder, nothing untracked) into its
# /src. With "reuse", a DIR/root whose copy was made from the same tarball
# and the same contents of those files is kept as it is, builds and all.
if [[ ${1:-} == --unpack ]]; then
  tarball=$2 dir=$(realpath -m "$3") reuse=${4:-}
  cd "$(dirname "$0")/.."
  sources=$(git ls-files -z | LC_ALL=C sort -z | xargs -0 sha256sum 2> /dev/null | sha256sum | cut -c1-16)
  stamp="$(basename "$tarball") $sources"
  if [[ -n $reuse && -f $dir/stamp && $(< "$dir/stamp") == "$stamp" && -d $dir/root/src ]]; then
    echo "debian-root: building on in $dir/root"
    exit 0
  fi
  start=$(date +%s)
  rm -rf "$dir"
  mkdir -p "$dir/root"
  tar -C "$dir/root" -xf "$tarball"
  mkdir "$dir/root/src"
  git ls-files -z | tar --null -T - --ignore-failed-read -cf - | tar -C "$dir/root/src" -xf -
  echo "$stamp" > "$dir/stamp"
  echo "debian-root: root unpacked into $dir/root and sources copied in $(( $(date +%s) - start )) s"
  exit 0
fi

if [[ ${1:-} == --run ]]; then
  root=$(realpath "$2"); shift 2
  # A root with foreign architectures (a cross build's) runs in a user
  # namespace of its own too, whose binfmt_misc (Linux 6.7 and later) hands
  # their programs to the root's qemu-user: a test that starts a program,
  # or itself again, works as on the target, and the host's own handlers
  # stay untouched. The ELF header patterns are those of qemu's
  # scripts/qemu-binfmt-conf.sh.
  declare -A elf=(
    [arm64]='aarch64:\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
    [armhf]='arm:\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x28\x00'
  )
  mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
  handlers=()
  for arch in $(cat "$root/var/lib/dpkg/arch" 2> /dev/null); do
    [[ -n ${elf[$arch]+x} ]] && handlers+=(":qemu-${elf[$arch]%%:*}:M::${elf[$arch]#*:}:$mask:/usr/bin/qemu-${elf[$arch]%%:*}:")
  done
  # shellcheck disable=SC2016  # expanded by the inner shell
  inside='
    root=$1 handlers=$2; shift 2
    mount -t proc proc "$root/proc"
    mount --rbind /dev "$root/dev"
    mount --rbind /sys "$root/sys"
    mount -t tmpfs tmpfs "$root/run"
    if [[ -n $handlers ]]; then
      mount -t binfmt_misc binfmt_misc "$root/proc/sys/fs/binfmt_misc"
      while read -r handler; do
        printf "%s" "$handler" > "$root/proc/sys/fs/binfmt_misc/register"
      done <<< "$handlers"
    fi
    exec chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 \
      DEBIAN_FRONTEND=noninteractive "$@"'
  args=(debian-root "$root" "$(printf '%s\n' "${handlers[@]}")" "$@")
  (( ${#handlers[@]} > 0 )) || exec unshare --mount --pid --fork --propagation private bash -euc "$inside" "${args[@]}"
  # The user namespace maps the first 65536 ids onto themselves, so that a
  # test may still become nobody; it waits until the map is written.
  unshare --user --mount --pid --fork --propagation private \
    bash -euc 'until [[ $(id -u) == 0 ]]; do sleep 0.05; done; '"$inside" "${args[@]}" &
  pid=$!
  until [[ $(readlink "/proc/$pid/ns/user") != "$(readlink /proc/self/ns/user)" ]]; do sleep 0.05; done
  echo "0 0 65536" > "/proc/$pid/uid_map"
  echo "0 0 65536" > "/proc/$pid/gid_map"
  wait "$pid"
  exit
fi

suite=${1:?usage: debian-root.sh SUITE [ARCHES] [PACKAGE ...]}
arches=${2:-amd64}
shift $(( $# < 2 ? $# : 2 ))
mirror=http://deb.debian.org/debian
aptopts=()
case $suite in
  bookworm|trixie)
    sources=("deb $mirror $suite main" "deb $mirror $suite-updates main"
             "deb http://deb.debian.org/debian-security $suite-security main") ;;&
  # Debian 12's apt checks signatures through apt-key, which may not find
  # gpgv on the PATH that mmdebstrap hands it: name the program. Debian 13
  # and later check them with sqv and have no gpgv, so the option would
  # leave their package lists unverifiable, and never refreshed.
  bookworm) aptopts+=(--aptopt='Apt::Key::gpgvcommand "/usr/bin/gpgv"') ;;
  trixie) ;;
  # Testing's Release file is valid for a week only; a mirror that lags
  # behind (or a machine whose clock runs ahead) would refuse it, and the
  # signature is what vouches for it.
  forky|testing) sources=("deb $mirror $suite main"); aptopts+=(--aptopt='Acquire::Check-Valid-Until "false"') ;;
  *) echo "debian-root: unknown suite '$suite'" >&2; exit 2 ;;
esac

# The key: the suite, the architectures and the sorted package list.
packages=$(printf '%s\n' "$@" | awk 'NF' | LC_ALL=C sort -u | paste -sd, -)
hash=$(printf '%s\n%s\n%s\n' "$suite" "$arches" "$packages" | sha256sum | cut -c1-16)
cache=${ORVESSA_CACHE:-$HOME/.cache/orvessa}
tarball=$cache/root-$suite-${arches//,/+}-$hash.tar
mkdir -p "$cache"
# One maker per root at a time: a second caller (CI makes the roots in the
# background while it builds) waits here, then finds the tarball made.
exec 9> "$tarball.lock"
flock 9
# A root's package lists are those of the day it was made; a week on, the
# archive has moved past them (security updates replace packages, and
# testing's Release file expires): the root is made again.
if [[ -f $tarball && -n $(find "$tarball" -mtime +6) ]]; then
  echo "debian-root: $tarball is more than a week old: making it again" >&2
  rm -f "$tarball"
fi
if [[ ! -f $tarball ]]; then
  echo "debian-root: making the $suite root ($arches${packages:+: ${packages//,/ }})" >&2
  start=$(date +%s)
  # apt's lists stay in the root, so that an install there resolves at once.
  mmdebstrap --variant=apt --mode=root --quiet --format=tar \
    --architectures="$arches" ${packages:+--include="$packages"} \
    --skip=cleanup/apt/lists "${aptopts[@]}" \
    "$suite" "$tarball.part" "${sources[@]}" >&2
  mv "$tarball.part" "$tarball"
  echo "debian-root: made $tarball in $(( $(date +%s) - start )) s" >&2
fi
echo "$tarball"
