#!/usr/bin/env bash
# orvessa-convert texture --into when the new file cannot be written: the
# old textures.json stays whole, byte for byte, no temporary file is left,
# and the exit code is 74 with one line naming the file.
#   - a full disk: a file size limit (ulimit -f, SIGXFSZ ignored, as any
#     user can set it), and as root an 8 KiB tmpfs in a mount namespace of
#     its own;
#   - a folder the user may not write (as root: run as nobody);
#   - a file size limit between the old file's size and the new one's, which
#     catches a writer that writes the file in place, as any user;
#   - a read-only file (0444), and (as root) a file of root's that nobody
#     may write but could only replace with a file of its own;
#   - a writer killed in the middle (SIGXFSZ, not ignored): its temporaries
#     are gone after the next run;
#   - writers at once: none loses another's entry.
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

# 2. An 8 KiB file system (two pages) that the old file fills: the new file
# is the write that fails (the .bak is the old file under a second name).
if [[ $(id -u) -eq 0 ]] && unshare -m true 2> /dev/null; then
  mkdir "$work/full"
  unshare -m bash -c '
    set -e
    mount -t tmpfs -o size=8k tmpfs "$1"
    cat "$2" > "$1/textures.json"
    shift 2
    exec "$@"' \
    bash "$work/full" "$work/limit/textures.json" bash -c "$(declare -f make_file check); failures=0; work='$work'
      check 'full disk (8 KiB tmpfs)' '$work/full' '$convert' ${args[*]@Q} --into '$work/full/textures.json'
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

# 4. A limit between the old and the new size: the old file can be copied
# whole, the new one cannot be written. A writer that truncates the file and
# writes it in place leaves it cut at the limit.
mkdir "$work/between" "$work/sized"
make_file "$work/between/textures.json"
cp "$work/between/textures.json" "$work/sized/textures.json"
"$convert" "${args[@]}" --into "$work/sized/textures.json"
old_size=$(stat -c %s "$work/between/textures.json")
new_size=$(stat -c %s "$work/sized/textures.json")
limit=$(((old_size + 1023) / 1024))
if ((limit * 1024 >= new_size)); then
  echo "FAIL size limit between the sizes: no whole KiB between $old_size and $new_size bytes"
  failures=$((failures + 1))
else
  check "file size limit between the old ($old_size B) and new ($new_size B) size" "$work/between" \
    bash -c 'trap "" XFSZ; ulimit -f "$1"; shift; exec "$0" "$@"' "$convert" "$limit" "${args[@]}" \
    --into "$work/between/textures.json"
fi

# 5. A read-only file.
mkdir "$work/readonly-file"
make_file "$work/readonly-file/textures.json"
chmod 0444 "$work/readonly-file/textures.json"
check "read-only file (0444)" "$work/readonly-file" "$convert" "${args[@]}" --into "$work/readonly-file/textures.json"

# 6. As nobody, root's file that all may write, in a folder all may write:
# a renamed file would be nobody's, so it is refused.
if [[ $(id -u) -eq 0 ]]; then
  mkdir -m 0777 "$work/owner"
  make_file "$work/owner/textures.json"
  chmod 0666 "$work/owner/textures.json"
  check "another user's file (as nobody)" "$work/owner" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" "${args[@]}" --into "$work/owner/textures.json"
fi

# 6b. As nobody, after a run of root's that was killed and left its lock
# file: the lock file is no obstacle, and it goes.
if [[ $(id -u) -eq 0 ]]; then
  mkdir -m 0777 "$work/stale-lock"
  make_file "$work/stale-lock/textures.json"
  chown nobody:nogroup "$work/stale-lock/textures.json"
  install -m 0644 /dev/null "$work/stale-lock/textures.json.lock"  # as a run of root's makes it
  if setpriv --reuid=nobody --regid=nogroup --clear-groups "$convert" "${args[@]}" \
       --into "$work/stale-lock/textures.json" 2> "$work/err" &&
     [[ ! -e "$work/stale-lock/textures.json.lock" ]] && grep -q '"new.png"' "$work/stale-lock/textures.json"; then
    echo "ok   root's stale lock file (as nobody)"
  else
    echo "FAIL root's stale lock file (as nobody): $(cat "$work/err")"
    failures=$((failures + 1))
  fi
fi

# 7. Killed while it writes: SIGXFSZ at the limit ends the texture job's
# own program (the converter only reports its end) with its temporary
# written in part. The file is whole, and the next run leaves nothing
# behind.
mkdir "$work/killed"
make_file "$work/killed/textures.json"
cp "$work/killed/textures.json" "$work/expected-killed"
code=0
bash -c 'ulimit -f "$1"; shift; exec "$0" "$@"' "$ORVESSA_TEXTURE_TOOL" "$limit" "${args[@]:1}" --into "$work/killed/textures.json" \
  2> /dev/null || code=$?
if ((code <= 128)) || ! cmp -s "$work/killed/textures.json" "$work/expected-killed"; then
  echo "FAIL killed writer: exit $code, or textures.json changed"
  failures=$((failures + 1))
else
  "$convert" "${args[@]}" --into "$work/killed/textures.json"
  left=$(find "$work/killed" -mindepth 1 ! -name textures.json ! -name textures.json.bak | head -1)
  if [[ -n "$left" ]]; then
    echo "FAIL killed writer: the next run left $left"
    failures=$((failures + 1))
  else
    echo "ok   killed writer (exit $code): the next run cleaned up"
  fi
fi

# 8. Writers at once, each with a picture of its own, ten times over: every
# entry is kept.
mkdir "$work/together"
lost=0
for round in $(seq 10); do
  printf '{"subTiles" : []}\n' > "$work/together/textures.json"
  pids=()
  for picture in a b c; do
    "$convert" "${args[@]/new.png/$picture.png}" --into "$work/together/textures.json" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || lost=$((lost + 1)); done
  for picture in a b c; do grep -q "\"$picture.png\"" "$work/together/textures.json" || lost=$((lost + 1)); done
done
if ((lost > 0)); then
  echo "FAIL writers at once: $lost entries lost or runs failed in 10 rounds"
  failures=$((failures + 1))
else
  echo "ok   writers at once: 3 writers, 10 rounds, every entry kept"
fi

exit $((failures > 0))
