#!/usr/bin/env bash
# Cross-builds the conversion core and its tests for the other hosts the
# program runs on, and runs the tests there under qemu-user:
#   aarch64 (64-bit ARM), armhf (32-bit ARM, where long double is double),
#   s390x (big-endian), i686 (32-bit x86, no 128-bit integers; its
#   floating-point environment test runs natively too, since qemu-i386 does
#   not trap).
# Usage: scripts/cross.sh [triple ...]; each lands in build-cross/<triple>.
# Without a triple: s390x and i686. arm64 and armhf are built whole (windows,
# command line, package) by `make package ARCH=arm64|armhf`, whose tests run
# the core's as well; name their triples here to build the core alone.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}

# Debian's cross-compiler triple and the name of its qemu-user emulator.
declare -A qemu=(
  [aarch64-linux-gnu]=aarch64
  [arm-linux-gnueabihf]=arm
  [s390x-linux-gnu]=s390x
  [i686-linux-gnu]=i386
)
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(s390x-linux-gnu i686-linux-gnu)

for triple in "${targets[@]}"; do
  [[ -n "${qemu[$triple]+x}" ]] || { echo "cross: unknown target '$triple'" >&2; exit 2; }
  dir=build-cross/$triple
  echo "cross: $triple"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE=cmake/cross-linux.cmake \
        -DORVESSA_CROSS_TRIPLE="$triple" -DORVESSA_CROSS_QEMU="${qemu[$triple]}" \
        -DORVESSA_BUILD_UI=OFF -DORVESSA_BUILD_BENCH=OFF \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON > /dev/null
  cmake --build "$dir" -j "$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS"
  if [[ $triple == i686-linux-gnu ]]; then
    # qemu-i386 does not trap floating-point exceptions, and the core's
    # values must never pass the x87 stack (whose store of a subnormal
    # signals underflow). This processor runs the i686 binaries natively,
    # through the target's own loader and libraries: the floating-point
    # environment test with every trap on, and a look at the core's code,
    # whose only x87 instructions may be the loads of the three doubles that
    # public functions return.
    echo "cross: $triple, natively"
    lib=/usr/$triple/lib
    "$lib/ld-linux.so.2" --library-path "$lib" "$dir/tests/core/core_tests" \
      --gtest_filter='FpEnvironment.*' --gtest_brief=1
    x87=$("$triple-objdump" -d --no-show-raw-insn "$dir/core/liborvessa_core.a" | awk -F'\t' '$2 ~ /^f/ && $2 !~ /^fldl /')
    if [[ -n $x87 ]]; then
      echo "cross: x87 instructions in the core beyond the returned doubles' loads:" >&2
      echo "$x87" >&2
      exit 1
    fi
  fi
done
