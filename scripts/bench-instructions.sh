#!/usr/bin/env bash
# The core's rows counted in instructions under callgrind, beside the times
# of bench/orvessa_bench: each row of bench/core_instructions.cpp runs once
# over its 4,096 inputs, and only that loop is counted (--toggle-collect),
# so the count per call does not move with the machine's load. Prints
# markdown table rows; nothing when valgrind is not installed.
#   scripts/bench-instructions.sh [BUILD]
set -euo pipefail
export LC_ALL=C

build=${1:-build}
counter=$build/bench/core_instructions
[[ -x "$counter" ]] || { echo "bench-instructions: $counter is missing; build first" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "(no valgrind: no instruction counts)"; exit 0; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions per call of one row.
per_call() {
  local out=$work/callgrind count
  count=$(valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect='*MeasuredLoop*' "$counter" "$1" 2>/dev/null)
  awk -v n="$count" '/^(summary|totals):/ { printf "%.1f\n", $2 / n; exit }' "$out"
}

# The rows in pairs, Orvessa's first, each with its goal (as the time
# table's; "-" for none).
echo
echo "| Operation, instructions per call (callgrind) | Orvessa | Peer | Peer instructions | Ratio | Target | Met |"
echo "|---|---:|---|---:|---:|---:|:-:|"
while read -r operation peer target; do
  ours=$(per_call "$operation/Orvessa")
  theirs=$(per_call "$operation/$peer")
  awk -v o="$operation" -v p="$peer" -v a="$ours" -v b="$theirs" -v t="$target" 'BEGIN {
    r = a / b
    met = (t == "-") ? "-" : ((r <= t) ? "yes" : "NO")
    printf "| %s | %.0f | %s | %.0f | %.2f | %s | %s |\n", o, a, p, b, r, (t == "-") ? "-" : "<= " t, met
  }'
done <<'ROWS'
ParseNumber fast_float 1.00
ParseDeclination fast_float 1.00
Parse25Digits fast_float 3.00
FormatFixed4 to_chars 0.60
DecimalToHMS ERFA 0.30
DecimalToDMS ERFA 0.30
HMSToDecimal ERFA 0.30
DMSToDecimal ERFA 0.30
ROWS
