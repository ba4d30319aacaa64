#!/usr/bin/env bash
# An install into a prefix that holds other software's files touches none
# of them: a foreign manual page (plain and in another section), a foreign
# changelog, a foreign script and a foreign unstripped program in bin stay
# byte for byte as they were, with and without --strip, into the prefix and
# under DESTDIR. Orvessa's own files land where a user and a distribution's
# tools look for them (the manual pages as they are: the packaging
# compresses them), no Debian-only file comes along (the package has its
# copyright and changelog from debian/), and with --strip its programs lose
# their symbols.
# Usage: foreign_files.sh BUILD_DIR FOREIGN_PROGRAM
set -euo pipefail

build=$1 foreign_program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "foreign_files: $*" >&2; failures=$((failures + 1)); }

# The foreign files, relative to the prefix; each is kept aside to compare.
foreign=(share/man/man1/foreign.1 share/man/man8/foreign-admin.8 share/doc/foreign/changelog
         bin/foreign-script bin/foreign-program)
lay_foreign_files() {
  local prefix=$1
  mkdir -p "$prefix"/share/man/man1 "$prefix"/share/man/man8 "$prefix"/share/doc/foreign "$prefix"/bin
  printf '.TH FOREIGN 1\n.SH NAME\nforeign \\- not ours\n' > "$prefix/share/man/man1/foreign.1"
  printf '.TH FOREIGN-ADMIN 8\n' > "$prefix/share/man/man8/foreign-admin.8"
  printf 'foreign (1.0) unstable; urgency=low\n' > "$prefix/share/doc/foreign/changelog"
  printf '#!/bin/sh\necho foreign\n' > "$prefix/bin/foreign-script"
  cp "$foreign_program" "$prefix/bin/foreign-program"
  chmod 755 "$prefix/bin/foreign-script" "$prefix/bin/foreign-program"
}
has_section() { [[ $(readelf -S -W "$1") == *" $2 "* ]]; }

# name | DESTDIR (empty: none) | install options
runs=("into the prefix||" "into the prefix, stripped||--strip"
      "under DESTDIR, stripped|destdir|--strip")
for row in "${runs[@]}"; do
  IFS='|' read -r name destdir options <<< "$row"
  run=$work/${name//[ ,]/_}
  prefix=$run/usr/local
  root=$prefix
  [[ -n $destdir ]] && root=$run/$destdir$prefix
  lay_foreign_files "$root"
  mkdir -p "$run/pristine"
  (cd "$root" && cp -a --parents "${foreign[@]}" "$run/pristine/")
  env ${destdir:+DESTDIR=$run/$destdir} cmake --install "$build" --prefix "$prefix" $options \
    > "$run/install.log" 2>&1 || { fail "$name: cmake --install failed:"; cat "$run/install.log" >&2; continue; }

  for file in "${foreign[@]}"; do
    cmp -s "$run/pristine/$file" "$root/$file" || fail "$name: the foreign $file changed"
    [[ ! -e $root/$file.gz ]] || fail "$name: the foreign $file was compressed"
  done
  for file in share/man/man1/orvessa.1 share/man/man1/orvessa-convert.1 share/doc/orvessa/CHANGELOG.md \
              share/bash-completion/completions/orvessa-convert; do
    [[ -f $root/$file ]] || fail "$name: $file was not installed"
  done
  debian_only=$(cd "$root" && find . \( -name 'changelog.Debian*' -o -path './share/doc/orvessa/copyright' \) -print)
  [[ -z $debian_only ]] || fail "$name: Debian-only files installed: $debian_only"
  for program in bin/orvessa bin/orvessa-convert; do
    if [[ -n $options ]]; then
      ! has_section "$root/$program" .symtab || fail "$name: $program was not stripped"
    else
      has_section "$root/$program" .symtab || fail "$name: $program was stripped without --strip"
    fi
  done
done
echo "foreign_files: ${#runs[@]} installs, $failures failures"
((failures == 0))
