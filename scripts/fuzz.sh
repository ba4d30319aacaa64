#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into their own build folder and
# runs each for a bounded time, several at once. Any finding (a broken
# property, a sanitizer report, a crash, a hang or runaway memory) fails the
# run; its input is kept under <build>/findings/<target>/ and the log's tail
# is printed. The committed seeds in fuzz/corpus/<target>/ are only read; new
# inputs go to fuzz/corpus-work/<target>/, which git ignores.
#   FUZZ_SECONDS  time per target (default 60)
#   FUZZ_JOBS     targets run at once (default: the number of processors)
#   FUZZ_BUILD    build folder (default build-fuzz)
#   FUZZ_TARGETS  the targets to run (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-$(nproc)}
build=${FUZZ_BUILD:-build-fuzz}
read -r -a targets <<< "${FUZZ_TARGETS:-parse_number decimal_to_hms decimal_to_dms hms_to_decimal dms_to_decimal differential extended header_text pasted_corner textures_file}"

# 12000 bytes reach past the 4933 digits at which the digit accumulator
# leaves the extended format; one input may take 10 s before it counts as a
# hang.
max_len=12000
per_input_timeout=10

cmake --preset fuzz -B "$build" > /dev/null
cmake --build "$build" -j "$(nproc)"

run_target() {
  local target=$1 work=fuzz/corpus-work/$1 findings=$build/findings/$1 log=$build/logs/$1.log
  mkdir -p "$work" "$findings" "$(dirname "$log")"
  # A target with a dictionary of its own (fuzz/<target>.dict) uses it.
  local dict=fuzz/number.dict
  [[ -f fuzz/$target.dict ]] && dict=fuzz/$target.dict
  if "$build/${target}_fuzz" -max_total_time="$seconds" -max_len="$max_len" -timeout="$per_input_timeout" \
       -use_value_profile=1 -dict="$dict" -artifact_prefix="$findings/" -print_final_stats=1 \
       "$work" "fuzz/corpus/$target" > "$log" 2>&1; then
    echo "fuzz: $target: $(grep -m1 '^Done' "$log" || echo done), no findings"
  else
    echo "fuzz: $target: FINDING (input kept in $findings/)" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

status=0
running=0
for target in "${targets[@]}"; do
  if (( running >= jobs )); then
    wait -n || status=1
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
while (( running > 0 )); do
  wait -n || status=1
  running=$((running - 1))
done
exit "$status"
