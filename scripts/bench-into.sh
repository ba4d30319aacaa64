#!/usr/bin/env bash
# orvessa-convert texture --into on a large textures.json (about 50 MB: the
# entries of Stellarium's own file, or of a made-up one, 250 times over with
# names of their own) against Python's json module loading the same file,
# adding the entry and writing it back (after putting a 0 before the bare
# points of Stellarium's "-.9794", which JSON and Python refuse). Wall time and peak RSS of whole
# processes, the medians of RUNS alternating runs. Prints two markdown table
# rows.
#   scripts/bench-into.sh [BUILD] [RUNS]
set -euo pipefail
export LC_ALL=C

build=${1:-build}
runs=${2:-5}
here=$(cd "$(dirname "$0")/.." && pwd)
program=$build/cli/orvessa-convert
solution=$here/tests/texture/data/irac_sip.hdr
[[ -x "$program" ]] || { echo "bench-into: $program is missing; build first" >&2; exit 1; }
"$program" texture --wcs "$solution" --image irac.png > /dev/null 2>&1 || {
  echo "(orvessa-convert has no texture --wcs: built without wcslib and cfitsio)"
  exit 0
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work/large.json" <<'PY'
import os, sys
shipped = "/usr/share/stellarium/nebulae/default/textures.json"
if os.path.exists(shipped):
    text = open(shipped, encoding="utf-8", newline="").read()
else:
    entry = ('\t{\r\n\t\t"imageUrl" : "m1.png",\r\n\t\t"worldCoords" : [[[83.6970, 21.9454], [83.5510, 21.9559], '
             '[83.5621, 22.0906], [83.7082, 22.0803]]],\r\n\t\t"textureCoords" : [[[0,0], [1,0], [1,1], [0,1]]],'
             '\r\n\t\t"minResolution" : 0.1347774682\r\n\t}')
    text = '{\r\n\t"shortName": "Nebulae",\r\n\t"subTiles" : [\r\n' + ",\r\n".join([entry] * 550) + "\r\n\t]\r\n}\r\n"
head, rest = text.split('"subTiles" : [', 1)
body = rest.rsplit("]", 1)[0].strip().rstrip(",")
copies = [body.replace('"imageUrl" : "', '"imageUrl" : "c%d-' % k) for k in range(250)]
with open(sys.argv[1], "w", encoding="utf-8", newline="") as f:
    f.write(head + '"subTiles" : [\r\n' + ",\r\n".join(copies) + "\r\n\t]\r\n}\r\n")
PY
"$program" texture --wcs "$solution" --image new.png > "$work/entry.json"

cat > "$work/peer.py" <<'PY'
import json, re, sys
with open(sys.argv[1], encoding="utf-8-sig") as f:
    document = json.loads(re.sub(r"([\[,:\s-])\.([0-9])", r"\g<1>0.\2", f.read()))
with open(sys.argv[2], encoding="utf-8") as f:
    document["subTiles"].append(json.load(f))
with open(sys.argv[1] + ".new", "w", encoding="utf-8") as f:
    json.dump(document, f, indent=4)
PY

# One run on a fresh copy: "seconds kilobytes".
measure() {
  cp "$work/large.json" "$work/textures.json"
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null 2>&1
  cat "$work/time"
}
for ((i = 0; i < runs; i++)); do
  measure "$program" texture --wcs "$solution" --image new.png --into "$work/textures.json" >> "$work/program"
  measure /usr/bin/python3 "$work/peer.py" "$work/textures.json" "$work/entry.json" >> "$work/peer"
done

median() {
  awk -v c="$2" '{ print $c }' "$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
size=$(stat -c %s "$work/large.json")
awk -v r="$runs" -v mb="$(awk -v s="$size" 'BEGIN { printf "%.0f", s / 1e6 }')" \
    -v a="$(median "$work/program" 1)" -v b="$(median "$work/peer" 1)" \
    -v c="$(median "$work/program" 2)" -v d="$(median "$work/peer" 2)" 'BEGIN {
  # The goals hold what 1.3.0 reaches, with room for the load: a quarter of
  # the peer'"'"'s time (the whole document is parsed, the entry put in and the
  # file written once, with no copy of it), and at most 0.6 of its memory.
  t = 0.25; m = 0.6
  printf "| orvessa-convert texture --into, a %s MB textures.json: time (median of %d) | %.2f s | Python json | %.2f s | %.3f | <= %.2f | %s |\n", mb, r, a, b, a / b, t, (a / b <= t) ? "yes" : "NO"
  printf "| orvessa-convert texture --into, a %s MB textures.json: peak RSS | %.0f MB | Python json | %.0f MB | %.3f | <= %.2f | %s |\n", mb, c / 1024, d / 1024, c / d, m, (c / d <= m) ? "yes" : "NO"
}'
