#!/usr/bin/env bash
# Installs the component `tool` of the build tree into a fresh prefix and checks what lands there:
# bin/slangquiz-file alone, the same file as the one built, working from its new place.
# Arguments: the build directory, the built slangquiz-file.
set -euo pipefail
build=$1
built=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --component tool >/dev/null
installed=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) | sort)
[ "$installed" = "./bin/slangquiz-file" ] || fail "installed files: ${installed:-none}"
tool=$prefix/bin/slangquiz-file
[ -x "$tool" ] || fail "bin/slangquiz-file is not executable"
cmp -s "$tool" "$built" || fail "bin/slangquiz-file differs from the built one"

"$tool" --version | grep -q '^slangquiz-file [0-9]' || fail "--version failed"
work=$prefix/work
mkdir "$work"
printf 'q\na\nb\nc\nd\n2\n' >"$work/s.txt"
(cd "$work" && "$tool" pack s.txt && "$tool" check >/dev/null) ||
  fail "the installed tool does not pack and check"
