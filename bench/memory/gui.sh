#!/bin/bash
# Peak RSS and time of the window program up to its first question, on a private Xvfb without a
# window manager, for Data.txt in each DIR given:
#   bench/memory/gui.sh BUILD_DIR DIR...
# The Info dialog is closed by a click on its button as soon as it is mapped; the figure is taken once the main
# window (or the error box that comes before it) is mapped, which happens only after the decode
# and StartQuiz have run.
set -euo pipefail
program=$(realpath "$1/src/ui/slangquiz"); shift
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
read -r -t 10 display <&"$fd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb

wait_for() {  # TITLE: the id of the visible window so named
  local id
  for _ in $(seq 1 3000); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.01
  done
  return 1
}

for dir in "$@"; do
  (cd "$dir" && exec "$program") &
  pid=$!
  info=$(wait_for '^Инфо')
  start=$(date +%s.%N)
  xdotool mousemove --window "$info" 224 240 click 1  # the middle of its one button
  wait_for '^(DIMOR_k|slangquiz)' > /dev/null  # the main window, or the error box before it
  end=$(date +%s.%N)
  hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  kill "$pid"; wait "$pid" 2>/dev/null || true
  size=$(stat -c %s "$dir/Data.txt")
  awk -v d="$dir" -v k="$hwm" -v z="$size" -v s="$start" -v e="$end" 'BEGIN {
    printf "%-40s peak %7.1f MiB  file %7.1f MiB  %.2f s from Info closed to main window\n",
           d, k/1024, z/1048576, e-s }'
done
