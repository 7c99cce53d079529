#!/usr/bin/env bash
# Installs the component `tool` of the build tree into a fresh prefix and checks what lands there:
# bin/slangquiz-file, the same file as the one built, and its Russian catalogue; the tool working
# from its new place, and finding the catalogue there.
# Arguments: the build directory, the built slangquiz-file.
set -euo pipefail
build=$1
built=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "$*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" --component tool >/dev/null
installed=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) | sort)
expected=$(printf '%s\n' ./bin/slangquiz-file ./share/locale/ru/LC_MESSAGES/slangquiz-file.mo)
[ "$installed" = "$expected" ] || fail "installed files: ${installed:-none}"
tool=$prefix/bin/slangquiz-file
[ -x "$tool" ] || fail "bin/slangquiz-file is not executable"
cmp -s "$tool" "$built" || fail "bin/slangquiz-file differs from the built one"

"$tool" --version | grep -q '^slangquiz-file [0-9]' || fail "--version failed"
work=$prefix/work
mkdir "$work"
printf 'q\na\nb\nc\nd\n2\n' >"$work/s.txt"
(cd "$work" && "$tool" pack s.txt && "$tool" check >/dev/null) ||
  fail "the installed tool does not pack and check"

# C.UTF-8 is on every Debian system; with it, LANGUAGE chooses the catalogue.
LC_ALL=C.UTF-8 LANGUAGE=ru "$tool" --help | grep -q '^Использование: slangquiz-file' ||
  fail "the installed tool does not find its Russian catalogue"
