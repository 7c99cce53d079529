#!/bin/bash
# Peak RSS and time against the file's size, on the hostile question files of
# bench/memory/hostile-files.sh (line breaks only, tiny distinct records, wide characters, records
# of 7 and of 8 bytes; 64 MiB each, the capacity).
#   bench/memory/run.sh [BUILD_DIR]      (default build/release)
# For each file: the decode plus StartQuiz (decode_start), and slangquiz-file check, play and
# unpack. "above" is the peak RSS above the same command's peak on a one-record file; the goal
# is at most 3 times the file's size, and each line says whether it was met.
# bench/memory/gui.sh measures the window program on the same files.
set -euo pipefail
if [ $# -gt 1 ] || [ "${1:-}" = -h ] || [ "${1:-}" = --help ]; then
  echo "usage: $0 [BUILD_DIR]   (default build/release)" >&2
  exit 2
fi
build=$(realpath "${1:-build/release}")
tool=$build/src/tool/slangquiz-file
driver=$build/bench/memory/decode_start
for f in "$tool" "$driver"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$(dirname "$0")/hostile-files.sh" "$work"
size=$(stat -c %s "$work/breaks/Data.txt")

peak() { /usr/bin/time -f '%M %e' -o "$work/t" "$@" > /dev/null 2>&1 < /dev/null || true; tail -1 "$work/t"; }

report() {  # NAME COMMAND...
  local name=$1; shift
  read -r base _ < <(cd "$work/one" && peak "$@")
  for f in breaks tiny wide rec7 rec8; do
    read -r kib secs < <(cd "$work/$f" && peak "$@")
    awk -v n="$name" -v f="$f" -v k="$kib" -v b="$base" -v s="$secs" -v z="$size" 'BEGIN {
      r = (k-b)*1024/z
      printf "%-14s %-7s peak %7.1f MiB  above %7.1f MiB  = %.2f x file (goal at most 3: %s)  %6.2f s\n",
             n, f, k/1024, (k-b)/1024, r, r <= 3 ? "met" : "NOT MET", s }'
  done
}

report decode+start "$driver"
report check "$tool" check Data.txt
report play "$tool" play --script Data.txt
report unpack "$tool" unpack -o out.txt Data.txt
