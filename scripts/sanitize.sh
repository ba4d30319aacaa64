#!/usr/bin/env bash
# Builds the program and its test suites a second time, with the address and
# undefined-behaviour sanitizers, into their own build folder, and runs the
# tests there. Any sanitizer report fails the test that raised it. The
# benchmarks are left out: they are no tests, and their peers are not ours.
#   SANITIZE_BUILD  build folder (default build-asan)
#   JOBS            parallel compiles and tests (default: the number of processors)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${SANITIZE_BUILD:-build-asan}
jobs=${JOBS:-$(nproc)}

# Asserts stay on: the asan preset's flags have no -DNDEBUG.
cmake --preset asan -B "$build" > /dev/null
cmake --build "$build" -j "$jobs"

# Leaks count as findings too; the suppressions name only libraries that are
# not ours (caches that Qt's and fontconfig's authors free at no exit).
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
ctest --test-dir "$build" --output-on-failure -j "$jobs"
