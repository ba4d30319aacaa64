#!/usr/bin/env bash
# Everything `make bench` measures, in one go: the machine, the core's
# benchmarks beside their peers with the ratio table and their instruction
# counts, then the whole-program
# rows (start-up, peak RSS, idle processor time, the converter's batch, the
# texture entry from a plate solution against astropy, a picture dropped on
# the window to its entry installed against solve-field alone).
#   scripts/bench.sh [BUILD]
# Extra Google Benchmark flags may come in BENCH_FLAGS.
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")

cpu=$(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)
# nproc counts the processors this run may use, which taskset may have cut
# down: say how many the machine has, and which this run is pinned to.
cores="$(nproc --all) cores"
if [[ $(nproc) != "$(nproc --all)" ]] && command -v taskset >/dev/null; then
  cores+=", this run pinned to $(nproc) of them (CPUs $(taskset -cp $$ | sed 's/.*: //'))"
fi
echo "Machine: $cpu, $cores; $(uname -sr)"
# The commit the figures belong to, and whether the tree had changes on it.
if commit=$(git -C "$here/.." rev-parse --short HEAD 2>/dev/null); then
  git -C "$here/.." diff --quiet HEAD 2>/dev/null || commit+=" with uncommitted changes"
  echo "Commit: $commit"
fi
echo "Command: make bench BUILD=$build"
echo

# Repetitions are interleaved at random across benchmarks, so that both
# sides of a comparison meet the same conditions; the table takes medians.
"$build/bench/orvessa_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true ${BENCH_FLAGS:-}
# The same rows in instructions, which the machine's load does not move.
"$here/bench-instructions.sh" "$build"

if [[ -x "$build/app/orvessa" ]]; then
  "$here/bench-startup.sh" "$build"
  "$here/bench-idle.sh" "$build"
  "$build/bench/window_answer_bench"
  "$here/bench-paste.sh" "$build"
else
  echo "(no $build/app/orvessa: the whole-program rows need the program)"
fi
if [[ -x "$build/cli/orvessa-convert" ]]; then
  "$here/bench-convert.sh" "$build"
fi
# The texture entry from a plate solution against astropy.
if [[ -x "$build/cli/orvessa-convert" ]]; then
  "$here/bench-texture.sh" "$build"
fi
# A picture dropped on the window to its entry installed, against
# solve-field alone: the tool's own share of the whole path.
"$here/bench-drop.sh" "$build"
# --into on a large textures.json against Python's json module.
if [[ -x "$build/cli/orvessa-convert" ]]; then
  "$here/bench-into.sh" "$build"
fi
