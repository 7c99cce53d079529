#!/usr/bin/env bash
# The real program in a real X session (Xvfb, xfwm4), driven by xdotool as a user would drive it:
# a passed quiz, a failed one, the About box between two questions, a run without Data.txt.
#
#   run_e2e.sh SLANGQUIZ SLANGQUIZ_FILE FIXTURE_DIR
#
# Set E2E_SHOTS=DIR to keep a screenshot of every step there.
set -euo pipefail

program=$(readlink -f "$1")
tool=$(readlink -f "$2")
fixtures=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=tests/e2e/xsession.sh
source "$here/xsession.sh"
xsession_start

work=$(mktemp -d)
cleanup() {
  set +e  # the session's processes end with signals; their statuses are no failure here
  xsession_stop
  rm -rf "$work"
}
trap cleanup EXIT

shots=${E2E_SHOTS:-}
if [ -n "$shots" ]; then
  mkdir -p "$shots"
  shots=$(readlink -f "$shots")
fi
step=0
shot() {
  [ -n "$shots" ] || return 0
  step=$((step + 1))
  import -window root "$shots/$(printf '%02d' "$step")-$1.png"
}

fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null && echo "screenshot: $work/failure.png" >&2
  exit 1
}

# The id of the visible window whose title is exactly $1; fails after 15 s.
wait_window() {
  local id i
  for i in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Waits until no visible window has title $1.
wait_gone() {
  local i
  for i in $(seq 150); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# Sends key $2 once window $1 is the active one: the window manager hands a new dialog the focus a
# moment after it is mapped, and a key sent before then would go to the window beneath.
key_to() {
  local i
  for i in $(seq 100); do
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && break
    sleep 0.05
  done
  xdotool key "$2"
}

# Clicks at client coordinates $2, $3 of window $1.
click() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

main_title='DIMOR_k. Тест на знание компьютерного сленга. V1.0'
info_title='Инфо'
congrats_title='МОИ ПОЗДРАЛЕНИЯ!!!'
about_title='О программе...'
error_title=$(basename "$program")

# Centres of the controls, in client coordinates of their window.
ready_button=(224 240)    # Form2.Button1 at 144, 224, 161 x 33
hooray_button=(232 168)   # Form3.Button1 at 152, 152, 161 x 33
answer_buttons=("" "132 200" "396 200" "132 240" "396 240")
about_button=(436 272)    # Button5 at 360, 0 in GroupBox1 at 8, 264; 137 x 17

pid=
start_in() {
  (cd "$1" && exec "$program") &
  pid=$!
}

expect_exit() {
  local code=0
  wait "$pid" || code=$?
  [ "$code" -eq "$1" ] || fail "$2: exit code $code, expected $1"
}

answer() {
  local main
  main=$(wait_window "$main_title") || fail "main window not shown"
  # shellcheck disable=SC2086
  click "$main" ${answer_buttons[$1]}
}

pass_info_dialog() {
  local info
  info=$(wait_window "$info_title") || fail "$1: the Info dialog did not come up"
  xdotool search --onlyvisible --name "^$main_title\$" >/dev/null 2>&1 &&
    fail "$1: the main window is on the screen before the Info dialog was closed"
  shot "$1-info"
  click "$info" "${ready_button[@]}"
  wait_gone "$info_title" || fail "$1: the Info dialog did not close"
}

new_dir() {
  local dir="$work/$1"
  mkdir -p "$dir"
  if [ -n "${2:-}" ]; then
    "$tool" pack "$fixtures/$2" -o "$dir/Data.txt" >/dev/null || fail "packing $2"
  fi
  echo "$dir"
}

# 1. Two records, both answered right (button 1 is right in both), with the About box in between.
dir=$(new_dir passed two.txt)
start_in "$dir"
pass_info_dialog passed
main=$(wait_window "$main_title") || fail "passed: the main window did not come up"
shot passed-first-question
click "$main" "${about_button[@]}"
about=$(wait_window "$about_title") || fail "passed: the About box did not open"
shot passed-about
key_to "$about" Return
wait_gone "$about_title" || fail "passed: Enter did not close the About box"
answer 1
sleep 0.3
shot passed-second-question
answer 1
hooray=$(wait_window "$congrats_title") || fail "passed: no congratulations dialog"
shot passed-congratulations
click "$hooray" "${hooray_button[@]}"
expect_exit 0 passed
[ ! -e "$dir/Data_Decoder.txt" ] || fail "passed: the temporary copy was left behind"
echo "ok - a passed quiz ends with the congratulations and exit code 0"

# 2. A wrong answer: the failure message, closed with Enter, ends the program.
dir=$(new_dir failed one.txt)
start_in "$dir"
pass_info_dialog failed
answer 2
box=$(wait_window Information) || fail "failed: no failure message"
shot failed-message
key_to "$box" Return
expect_exit 0 failed
echo "ok - a wrong answer shows the failure message and ends with exit code 0"

# 3. No Data.txt: the error box, then the main window with the initial captions; any answer fails.
dir=$(new_dir missing)
start_in "$dir"
pass_info_dialog missing
box=$(wait_window "$error_title") || fail "missing: no error box titled $error_title"
shot missing-error
key_to "$box" Return
wait_gone "$error_title" || fail "missing: the error box did not close"
main=$(wait_window "$main_title") || fail "missing: the main window did not come up"
shot missing-main
answer 3
box=$(wait_window Information) || fail "missing: no failure message"
key_to "$box" Escape
expect_exit 0 missing
echo "ok - without Data.txt the error is shown, then any answer fails"
exit 0
