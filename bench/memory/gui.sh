#!/bin/bash
# Peak RSS and time of the window program up to its first question, on a private Xvfb without a
# window manager, on the hostile question files of bench/memory/hostile-files.sh (the same files
# as bench/memory/run.sh), or on the Data.txt of each DIR given:
#   bench/memory/gui.sh [BUILD_DIR [DIR...]]      (default build/release)
# The Info dialog is closed by a click on its button as soon as it is mapped; the figure is taken
# once the main window (or the error box that comes before it) is mapped, which happens only after
# the decode and StartQuiz have run. "above" is the peak above that on a one-record file; the goal
# is at most 3 times the file's size, which a small file cannot show.
set -euo pipefail
usage() {
  echo "usage: $0 [BUILD_DIR [DIR...]]   (default build/release; each DIR holds a Data.txt)" >&2
  exit 2
}
if [ "${1:-}" = -h ] || [ "${1:-}" = --help ]; then usage; fi
program=$(realpath "${1:-build/release}/src/ui/slangquiz")
[ -x "$program" ] || { echo "missing $program: build the release preset first" >&2; exit 1; }
[ $# -gt 0 ] && shift
for dir in "$@"; do [ -f "$dir/Data.txt" ] || usage; done
work=$(mktemp -d)
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
read -r -t 10 display <&"$fd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work

wait_for() {  # TITLE: the id of the visible window so named
  local id
  for _ in $(seq 1 3000); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.01
  done
  return 1
}

measure() {  # DIR: prints "PEAK_KIB SECONDS"
  (cd "$1" && exec "$program") &
  local pid=$! info start end hwm
  info=$(wait_for '^Инфо')
  start=$(date +%s.%N)
  xdotool mousemove --window "$info" 224 240 click 1  # the middle of its one button
  wait_for '^(DIMOR_k|slangquiz)' > /dev/null  # the main window, or the error box before it
  end=$(date +%s.%N)
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "$hwm $(awk -v s="$start" -v e="$end" 'BEGIN { print e-s }')"
}

"$(dirname "$0")/hostile-files.sh" "$work/files"
[ $# -gt 0 ] || set -- "$work"/files/{breaks,tiny,wide,rec7,rec8}
read -r base _ < <(measure "$work/files/one")
for dir in "$@"; do
  read -r hwm secs < <(measure "$dir")
  size=$(stat -c %s "$dir/Data.txt")
  awk -v d="$(basename "$dir")" -v k="$hwm" -v b="$base" -v z="$size" -v s="$secs" 'BEGIN {
    r = (k-b)*1024/z
    printf "%-20s peak %7.1f MiB  above %7.1f MiB  = %.2f x file (goal at most 3: %s)  %.2f s from Info closed to main window\n",
           d, k/1024, (k-b)/1024, r, r <= 3 ? "met" : "NOT MET", s }'
done
