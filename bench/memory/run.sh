#!/bin/bash
# Peak RSS and time against the file's size, for the two largest hostile question files the
# capacity (64 MiB) allows: one of line breaks only, one of tiny distinct records; and one of
# lines of the byte 0x88, whose UTF-8 form ("€") is three bytes, the most that unpack writes.
#   bench/memory/run.sh [BUILD_DIR]      (default build/release)
# For each file: the decode plus StartQuiz (decode_start), and slangquiz-file check, play and
# unpack. "above" is the peak RSS above the same command's peak on a one-record file; the goal
# is at most 3 times the file's size. bench/memory/gui.sh measures the window program the same way.
set -euo pipefail
build=$(realpath "${1:-build/release}")
tool=$build/src/tool/slangquiz-file
driver=$build/bench/memory/decode_start
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plain text to stored form: every byte minus 230, mod 256.
scramble() { python3 -c 'import sys; d=sys.stdin.buffer.read(); sys.stdout.buffer.write(bytes((b-230)%256 for b in d))'; }

size=$((64 << 20))
mkdir "$work/one" "$work/breaks" "$work/tiny" "$work/wide"
printf 'Q\r\nA\r\nB\r\nC\r\nD\r\n1\r\n' | scramble > "$work/one/Data.txt"
python3 -c "import sys; sys.stdout.buffer.write(bytes(((10-230)%256,))*$size)" > "$work/breaks/Data.txt"
# Records of a distinct hexadecimal question, four empty answers and a number (about 11 bytes
# each, some 6 million records), LF breaks, cut to the size.
python3 - "$size" > "$work/tiny/plain" <<'PY'
import sys
size = int(sys.argv[1]); out = bytearray(); n = 0
while len(out) < size:
    out += b"%x\n\n\n\n\n1\n" % n; n += 1
sys.stdout.buffer.write(bytes(out[:size]))
PY
scramble < "$work/tiny/plain" > "$work/tiny/Data.txt"; rm "$work/tiny/plain"
python3 -c "import sys; sys.stdout.buffer.write(((b'\x88' * 99 + b'\n') * ($size // 100 + 1))[:$size])" |
  scramble > "$work/wide/Data.txt"

peak() { /usr/bin/time -f '%M %e' -o "$work/t" "$@" > /dev/null 2>&1 < /dev/null || true; tail -1 "$work/t"; }

report() {  # NAME COMMAND...
  local name=$1; shift
  read -r base _ < <(cd "$work/one" && peak "$@")
  for f in breaks tiny wide; do
    read -r kib secs < <(cd "$work/$f" && peak "$@")
    awk -v n="$name" -v f="$f" -v k="$kib" -v b="$base" -v s="$secs" -v z="$size" 'BEGIN {
      printf "%-14s %-7s peak %7.1f MiB  above %7.1f MiB  = %.2f x file  %6.2f s\n",
             n, f, k/1024, (k-b)/1024, (k-b)*1024/z, s }'
  done
}

report decode+start "$driver"
report check "$tool" check Data.txt
report play "$tool" play --script Data.txt
report unpack "$tool" unpack -o out.txt Data.txt
