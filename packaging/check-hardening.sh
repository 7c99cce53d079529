#!/usr/bin/env bash
# Usage: packaging/check-hardening.sh ELF...
#
# Checks that each program carries the hardening Debian builds its packages with, as far as the
# binary shows it (stripped programs included; readelf and nm from binutils):
#   PIE              an executable of ELF type DYN, flagged PIE
#   full RELRO       a GNU_RELRO segment and immediate binding (-z relro -z now)
#   stack protector  it calls __stack_chk_fail (-fstack-protector-strong)
#   fortify          it calls a checked __*_chk function (_FORTIFY_SOURCE=2)
# Format-string checking (-Wformat -Werror=format-security) leaves no trace in a binary;
# check-package.sh looks for it in the build's compile commands.
# One line per check; the exit status is 1 when any check failed, 2 on wrong arguments.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 ELF..." >&2
  exit 2
fi

failures=0
result() {
  if [ "$1" = ok ]; then printf 'ok   %s\n' "$2"; else printf 'FAIL %s\n' "$2"; failures=$((failures + 1)); fi
}
verdict() { if "$@"; then echo ok; else echo fail; fi; }

for elf in "$@"; do
  name=${elf##*/}
  if ! header=$(readelf -h "$elf" 2>&1); then
    result fail "$name: not an ELF file ($header)"
    continue
  fi
  dynamic=$(readelf -d "$elf" 2>/dev/null)
  segments=$(readelf -lW "$elf" 2>/dev/null)
  imports=$(nm -D --undefined-only "$elf" 2>/dev/null | awk '{ print $2 }' | sed 's/@.*//')

  result "$(verdict grep -q 'Type: *DYN' <<<"$header")" "$name: position-independent (ELF type DYN)"
  result "$(verdict grep -q 'FLAGS_1.*PIE' <<<"$dynamic")" "$name: flagged PIE"
  result "$(verdict grep -q 'GNU_RELRO' <<<"$segments")" "$name: RELRO segment (-z relro)"
  result "$(verdict grep -Eq 'BIND_NOW|FLAGS_1.* NOW' <<<"$dynamic")" "$name: immediate binding (-z now)"
  result "$(verdict grep -qx '__stack_chk_fail' <<<"$imports")" "$name: stack protector"
  checked=$(grep -E '^__[a-z0-9_]+_chk$' <<<"$imports" | grep -vx '__stack_chk_fail')
  result "$(verdict test -n "$checked")" "$name: fortified functions (${checked//$'\n'/ })"
done

[ "$failures" -eq 0 ] || exit 1
