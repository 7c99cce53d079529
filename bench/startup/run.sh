#!/usr/bin/env bash
# Start-up and click benchmarks of the window program, on a private Xvfb without a window manager.
#
#   bench/startup/run.sh [BUILD_DIR] [RUNS]      (defaults: build/release, 40)
#
# Prints, for the program against a minimal Qt dialog program: median launch-to-mapped time of the
# Info dialog and peak RSS at that moment, with the ratios (goals: 1.10 each); then the
# click-to-painted latency over a 1000-question quiz (goal: 16 ms), and of the one press on a
# 64 MiB file of one repeated question text, in five runs (goal: 33 ms, two frames).
set -euo pipefail
if [ $# -gt 2 ] || { [ $# -eq 2 ] && ! [[ $2 =~ ^[1-9][0-9]*$ ]]; } || [ "${1:-}" = -h ] || [ "${1:-}" = --help ]; then
  echo "usage: $0 [BUILD_DIR] [RUNS]   (defaults: build/release, 40)" >&2
  exit 2
fi
cd "$(dirname "$0")/../.."
build=${1:-build/release}
runs=${2:-40}
bench=$build/bench/startup
for f in "$bench/startup_bench" "$bench/minimal_dialog" "$bench/click_latency" "$build/src/ui/slangquiz"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first" >&2; exit 1; }
done

# Qt loads the GTK theme under these desktops and starts twice as slowly.
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
read -r -t 10 display <&"$fd" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"

work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
program=$(readlink -f "$build/src/ui/slangquiz")
minimal=$(readlink -f "$bench/minimal_dialog")
# The Info dialog comes up before Data.txt is read, so the directory needs none.
(cd "$work" && "$OLDPWD/$bench/startup_bench" "$runs" 'Инфо' "$program" -- "$minimal")
QT_QPA_PLATFORM=xcb "$bench/click_latency"
for _ in 1 2 3 4 5; do QT_QPA_PLATFORM=xcb "$bench/click_latency" --repeated-text; done
