#!/usr/bin/env bash
# packaging/check-hardening.sh on small programs built with and without each of Debian's
# hardening flags: it passes the hardened one and names exactly what each other one lacks.
#   hardening_test.sh SOURCE_DIR
source "$(dirname "$0")/testlib.sh"
check=$1/packaging/check-hardening.sh

# A stack array and a bounded snprintf: what the stack protector and _FORTIFY_SOURCE act on.
cat >"$scratch/p.cpp" <<'EOF_CPP'
#include <cstdio>
int main(int argc, char** argv) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d", argv[0], argc);
    std::puts(line);
}
EOF_CPP
hardened=(-O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -fPIE -pie -Wl,-z,relro -Wl,-z,now)

# Each case: a name, the flags added after the hardened ones, and the checks that must fail
# (the text after "FAIL p-NAME: ", separated by ";").
cases=(
  "hardened||"
  "no_pie|-fno-PIE -no-pie|position-independent (ELF type DYN);flagged PIE"
  "lazy_binding|-Wl,-z,lazy|immediate binding (-z now)"
  "no_relro|-Wl,-z,norelro|RELRO segment (-z relro)"
  "no_stack_protector|-fno-stack-protector|stack protector"
  "no_fortify|-U_FORTIFY_SOURCE|fortified functions ()"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name flags failing <<<"$case"
  # shellcheck disable=SC2086 # flags are words
  if ! g++ "${hardened[@]}" $flags -o "$scratch/p-$name" "$scratch/p.cpp"; then
    expect "$name: the program builds" false
    continue
  fi
  out=$("$check" "$scratch/p-$name" 2>&1)
  status=$?
  want=$(tr ';' '\n' <<<"$failing" | sed '/^$/d')
  got=$(sed -n "s/^FAIL p-$name: //p" <<<"$out" | sed 's/ (__[^)]*)$//')
  expect "$name: fails exactly on: ${failing:-nothing}" test "$got" = "$want"
  expect "$name: status $([ -n "$want" ] && echo 1 || echo 0)" \
    test "$status" -eq "$([ -n "$want" ] && echo 1 || echo 0)"
done

out=$("$check" "$scratch/p-hardened" "$scratch/p.cpp" 2>&1)
status=$?
expect "a file that is no ELF program fails, beside a good one" \
  test "$status" -eq 1 -a "$(grep -c '^FAIL' <<<"$out")" -eq 1
expect "the failure names the file" contains "$out" '^FAIL p\.cpp: not an ELF file'
"$check" >/dev/null 2>&1
expect "no argument: status 2" test $? -eq 2

finish
