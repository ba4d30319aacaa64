#!/usr/bin/env bash
# orvessa-convert texture --into when the new file cannot be written: the
# old textures.json stays whole, byte for byte, no temporary file is left,
# and the exit code is 74 with one line naming the file.
#   - a full disk: a file size limit (ulimit -f, SIGXFSZ ignored, as any
#     user can set it), and as root a 16 KiB tmpfs in a mount namespace of
#     its own;
#   - a folder the user may not write (as root: run as nobody).
# Usage: into_failures.sh ORVESSA_CONVERT SOLUTION ORVESSA_TEXTURE
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# Copies that any user may run and read (the build folder may be private).
chmod 0755 "$work"
mkdir -m 0755 "$work/bin"
cp "$1" "$work/bin/orvessa-convert"
cp "$2" "$work/bin/solution.hdr"
# The converter runs the texture job in orvessa-texture; this copy of it.
cp "$3" "$work/bin/orvessa-texture"
export ORVESSA_TEXTURE_TOOL=$work/bin/orvessa-texture
chmod 0644 "$work/bin/solution.hdr"
convert=$work/bin/orvessa-convert
solution=$work/bin/solution.hdr

# A textures.json of some 6 KB with one entry of its own.
make_file() {
  local file=$1
  {
    printf '{\n  "shortName" : "mine",\n  "subTiles" : [\n    {"imageUrl" : "old.png", "minResolution" : 1, "note" : "'
    head -c 6000 /dev/zero | tr '\0' 'x'
    printf '"}\n  ]\n}\n'
  } > "$file"
}

# check NAME FOLDER RUN...: runs RUN (a command that runs the converter
# with --into FOLDER/textures.json) and checks what is left in FOLDER.
check() {
  local name=$1 folder=$2
  shift 2
  cp "$folder/textures.json" "$work/expected"
  local code=0
  "$@" > "$work/out" 2> "$work/err" || code=$?
  local problems=()
  [[ $code -eq 74 ]] || problems+=("exit code $code, not 74")
  cmp -s "$folder/textures.json" "$work/expected" || problems+=("textures.json changed")
  [[ ! -s "$work/out" ]] || problems+=("wrote to standard output")
  [[ $(wc -l < "$work/err") -eq 1 ]] && grep -q "^orvessa-convert: $folder/textures.json: " "$work/err" ||
    problems+=("message: $(cat "$work/err")")
  local left
  left=$(find "$folder" -mindepth 1 ! -name textures.json ! -name textures.json.bak | head -1)
  [[ -z "$left" ]] || problems+=("left behind: $left")
  if [[ ${#problems[@]} -gt 0 ]]; then
    echo "FAIL $name: ${problems[*]}"
    failures=$((failures + 1))
  else
    echo "ok   $name: $(cat "$work/err")"
  fi
}

args=(texture --wcs "$solution" --image new.png)

# 1. A file size limit of 4 KiB: the copy kept as .bak is the first write
# to fail.
mkdir "$work/limit"
make_file "$work/limit/textures.json"
check "file size limit" "$work/limit" \
  bash -c 'trap "" XFSZ; ulimit -f 4; exec "$0" "$@"' "$convert" "${args[@]}" --into "$work/limit/textures.json"

# 2. A 16 KiB file system that the old file and its .bak fill: the new file
# is the write that fails.
if [[ $(id -u) -eq 0 ]] && unshare -m true 2> /dev/null; then
  mkdir "$work/full"
  unshare -m bash -c '
    set -e
    mount -t tmpfs -o size=16k tmpfs "$1"
    cat "$2" > "$1/textures.json"
    shift 2
    exec "$@"' \
    bash "$work/full" "$work/limit/textures.json" bash -c "$(declare -f make_file check); failures=0; work='$work'
      check 'full disk (16 KiB tmpfs)' '$work/full' '$convert' ${args[*]@Q} --into '$work/full/textures.json'
      exit \$failures" || failures=$((failures + 1))
else
  echo "--   full disk (tmpfs): needs root and mount namespaces; the file size limit stands in"
fi

# 3. A folder without write permission.
mkdir "$work/readonly"
make_file "$work/readonly/textures.json"
chmod 0555 "$work/readonly"
if [[ $(id -u) -eq 0 ]]; then
  check "read-only folder (as nobody)" "$work/readonly" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" "${args[@]}" --into "$work/readonly/textures.json"
else
  check "read-only folder" "$work/readonly" "$convert" "${args[@]}" --into "$work/readonly/textures.json"
fi
chmod 0755 "$work/readonly"

exit $((failures > 0))
