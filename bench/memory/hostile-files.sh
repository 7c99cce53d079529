#!/bin/bash
# Makes the hostile question files of the memory benchmarks, each as DIR/NAME/Data.txt:
#   one     one record (the baseline)
#   breaks  64 MiB of line breaks only
#   tiny    records of a distinct hexadecimal question, four empty answers and a number (about 11
#           bytes each, some 6 million records), LF breaks
#   wide    lines of the byte 0x88, whose UTF-8 form ("€") is three bytes, the most unpack writes
#   rec7    records of 7 bytes: the question "Q", four empty answers, an empty number
#   rec8    records of 8 bytes: the question "Q", four empty answers, the number 1
# All but "one" are cut to the capacity of the line store, 64 MiB.
#   bench/memory/hostile-files.sh DIR
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DIR   (makes DIR/{one,breaks,tiny,wide,rec7,rec8}/Data.txt)" >&2
  exit 2
fi
dir=$1
size=$((64 << 20))
mkdir -p "$dir"/{one,breaks,tiny,wide,rec7,rec8}
# PATTERN, repeated and cut to the size, stored: every byte minus 230, mod 256.
python3 - "$dir" "$size" <<'PY'
import sys
dir, size = sys.argv[1], int(sys.argv[2])
scramble = bytes((b - 230) % 256 for b in range(256))
def write(name, plain):
    with open(f"{dir}/{name}/Data.txt", "wb") as f:
        f.write(plain.translate(scramble))
def repeat(pattern):
    return (pattern * (size // len(pattern) + 1))[:size]
write("one", b"Q\r\nA\r\nB\r\nC\r\nD\r\n1\r\n")
write("breaks", repeat(b"\n"))
tiny = bytearray(); n = 0
while len(tiny) < size:
    tiny += b"%x\n\n\n\n\n1\n" % n; n += 1
write("tiny", bytes(tiny[:size]))
write("wide", repeat(b"\x88" * 99 + b"\n"))
write("rec7", repeat(b"Q\n\n\n\n\n\n"))
write("rec8", repeat(b"Q\n\n\n\n\n1\n"))
PY
