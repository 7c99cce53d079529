#!/bin/bash
# slangquiz.exe end to end in a Wine virtual desktop, driven with xdotool as a user would: a passed
# quiz with the About box and its system menu between two questions, a failed one, a run without
# Data.txt, an error at start-up, a full disk. The windows' places, client sizes and frame styles
# are read with probe.exe, their caption bars from the screen, the system menu by its popup's
# height (Wine does not give a window's system menu to another process) and what its items do;
# exit codes from Wine.
# E2E_SMALL_DISK=DIR: an empty small file system of its own, for a run on a full disk.
#   e2e.sh BUILD_DIR FIXTURE_DIR
# Needs WINEPREFIX (a prefix whose default desktop is a 1024x768 virtual desktop) and DISPLAY.
# E2E_SHOTS=DIR keeps a screenshot of every step.
set -euo pipefail
build=$1
fixtures=$2
here=$(cd "$(dirname "$0")" && pwd)
run=$here/wine-run.sh
exe=$build/slangquiz.exe
tool=$build/slangquiz-file.exe
probe=$build/tests/windows/probe.exe
work=$(mktemp -d -t slangquiz-e2e.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Window styles (the system's values).
WS_SYSMENU=$((0x00080000))
WS_MINIMIZEBOX=$((0x00020000))
WS_MAXIMIZEBOX=$((0x00010000))
WS_EX_DLGMODALFRAME=$((0x00000001))
DESKTOP_WIDTH=1024

step=0
shot() {
  step=$((step + 1))
  [ -n "${E2E_SHOTS:-}" ] || return 0
  mkdir -p "$E2E_SHOTS"
  import -window root "$E2E_SHOTS/$(printf '%02d' $step)-$1.png" 2>/dev/null || true
}
fail() {
  echo "windows e2e: FAIL: $*" >&2
  [ -f "$work/probe.txt" ] && sed 's/^/  /' "$work/probe.txt" >&2
  exit 1
}

# Every visible window and control, into $work/probe.txt.
probe_now() { (cd "$work" && WINE_TIMEOUT=20 "$run" "$probe" probe.txt) 2>/dev/null; }

# The probe's line of the top-level window titled exactly $1; fails after 15 s.
wait_window() {
  local line
  for _ in $(seq 60); do
    probe_now
    line=$(awk -F'\t' -v t="$1" '$1 == "W" && $2 == t' "$work/probe.txt" | head -1)
    if [ -n "$line" ]; then echo "$line"; return 0; fi
    sleep 0.25
  done
  fail "no window titled '$1'"
}
wait_gone() {
  for _ in $(seq 60); do
    probe_now
    awk -F'\t' -v t="$1" '$1 == "W" && $2 == t { found = 1 } END { exit !found }' \
      "$work/probe.txt" || return 0
    sleep 0.25
  done
  fail "window '$1' stays"
}
field() { echo "$1" | cut -f"$2"; }

# The caption bar of window line $1 as drawn on the screen: "ICON BUTTONS", ICON 1 when the
# left end of the bar holds the icon (mostly dark: the icon is a black square with a yellow
# band), BUTTONS the number of caption buttons by the button-face grey in its right end (none,
# 1 for a close box alone, 3 for minimise, maximise and close).
caption_bar() {
  local x y w pixels dark grey
  read -r x y w _ <<<"$(field "$1" 3)"
  import -window root "$work/screen.png"
  pixels() {
    convert "$work/screen.png" -crop "$1" txt:- |
      sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p'
  }
  dark=$(pixels "18x14+$((x + 3))+$((y + 4))" |
    awk '$1 < 40 && $2 < 40 && $3 < 40 { n++ } END { print n + 0 }')
  grey=$(pixels "60x14+$((x + w - 64))+$((y + 4))" |
    awk '$1 > 190 && $1 == $2 && $2 == $3 { n++ } END { print n + 0 }')
  echo "$((dark > 150 ? 1 : 0)) $((grey < 40 ? 0 : grey < 250 ? 1 : 3))"
}
# Fails unless the caption bar of window line $1 shows $2 ("ICON BUTTONS"); a window just mapped
# may not be painted yet, so it is looked at up to five times.
expect_caption() {
  local got
  for _ in 1 2 3 4 5; do
    got=$(caption_bar "$1")
    [ "$got" = "$2" ] && return 0
    sleep 0.3
  done
  fail "caption bar (icon, buttons) of the $3: '$got', expected '$2'"
}
style_of() { printf '%d' "0x$(field "$1" 5 | cut -d' ' -f1)"; }
exstyle_of() { printf '%d' "0x$(field "$1" 5 | cut -d' ' -f2)"; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: '$1', expected '$2'"; }
has() { (( ($1 & $2) != 0 )); }

# Clicks the centre of the visible control whose text is exactly $1 (screen coordinates: the
# virtual desktop lies at the root window's top-left).
click_control() {
  local rect
  probe_now
  rect=$(awk -F'\t' -v t="$1" '$1 == "C" && $3 == t { print $4; exit }' "$work/probe.txt")
  [ -n "$rect" ] || fail "no control '$1'"
  read -r x y w h <<<"$rect"
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
# Whichever of the texts $@ a visible control shows.
shown_of() {
  probe_now
  for t in "$@"; do
    if awk -F'\t' -v t="$t" '$1 == "C" && $3 == t { found = 1 } END { exit !found }' "$work/probe.txt"; then
      echo "$t"; return 0
    fi
  done
  fail "none of: $*"
}

# Starts the program (or the executable $2) in directory $1; its exit code goes to $1/exit.
start_in() {
  rm -f "$1/exit"
  (cd "$1" && { code=0; WINE_TIMEOUT=90 "$run" "${2:-$exe}" >/dev/null 2>&1 || code=$?
    echo $code >"$1/exit"; }) &
}
expect_exit() {
  for _ in $(seq 80); do
    [ -s "$1/exit" ] && { expect_eq "$(cat "$1/exit")" "$2" "exit code"; return 0; }
    sleep 0.25
  done
  fail "the program did not end"
}
new_dir() {
  local d=$work/$1
  mkdir -p "$d"
  if [ -n "${2:-}" ]; then
    (cd "$d" && "$run" "$tool" pack "$fixtures/$2" -o Data.txt >/dev/null 2>&1) || fail "pack $2"
  fi
  echo "$d"
}

pass_info_dialog() {
  local info
  info=$(wait_window "Инфо")
  shot info
  expect_eq "$(field "$info" 3 | cut -d' ' -f1-2)" "285 163" "Info dialog's frame position"
  expect_eq "$(field "$info" 4)" "466 266" "Info dialog's client size"
  has "$(style_of "$info")" $WS_SYSMENU && fail "Info dialog has a system menu (caption icon, buttons)"
  expect_caption "$info" "0 0" "Info dialog"
  click_control "Я ГОТОВ(А) !!!"
  wait_gone "Инфо"
}

main_title="DIMOR_k. Тест на знание компьютерного сленга. V1.0"

# 1. Two records, both answered right, with the About box in between.
d=$(new_dir pass two.txt)
start_in "$d"
pass_info_dialog
main=$(wait_window "$main_title")
shot main
expect_eq "$(field "$main" 3 | cut -d' ' -f1-2)" "255 158" "main window's frame position"
expect_eq "$(field "$main" 4)" "531 296" "main window's client size"
s=$(style_of "$main")
has "$s" $WS_SYSMENU || fail "main window without system menu"
has "$s" $WS_MINIMIZEBOX || fail "main window without minimise box"
has "$s" $WS_MAXIMIZEBOX && fail "main window offers maximise"
expect_caption "$main" "1 3" "main window"
click_control "$(shown_of "Материнская плата" "Новичок")"
sleep 0.5
click_control "О программе..."
about=$(wait_window "О программе...")
shot about
expect_eq "$(field "$about" 4)" "298 213" "About box's client size"
read -r ax _ aw _ <<<"$(field "$about" 3)"
expect_eq "$ax" "$(((DESKTOP_WIDTH - aw) / 2))" "About box's left edge (centred)"
s=$(style_of "$about")
has "$s" $WS_SYSMENU || fail "About box without close box"
has "$s" $((WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && fail "About box with minimise or maximise box"
has "$(exstyle_of "$about")" $WS_EX_DLGMODALFRAME || fail "About box without a dialog frame"
expect_caption "$about" "0 1" "About box"
# Its system menu (Alt+Space): a popup of two items and a separator (52 pixels high here; with a
# third item it is 72), and the two are Move (the keyboard move shifts the box) and Close.
xdotool key alt+space
popup=
for _ in $(seq 20); do
  probe_now
  popup=$(awk -F'\t' '$1 == "W" && $2 == "" && $5 ~ /^9/ { print $3; exit }' "$work/probe.txt")
  [ -n "$popup" ] && break
  sleep 0.25
done
[ -n "$popup" ] || fail "Alt+Space opened no system menu on the About box"
shot about-menu
read -r _ _ _ ph <<<"$popup"
(( ph > 40 && ph < 62 )) || fail "About box's system menu is $ph pixels high, not two items"
xdotool key m
sleep 0.3
xdotool key Right Right Right Down Down Return
sleep 0.5
moved=$(wait_window "О программе...")
[ "$(field "$moved" 3)" != "$(field "$about" 3)" ] || fail "the About box's menu did not move it"
xdotool key Return  # OK is the Default button
wait_gone "О программе..."
click_control "О программе..."
wait_window "О программе..." >/dev/null
xdotool key alt+space
sleep 0.5
xdotool key c
wait_gone "О программе..."
click_control "$(shown_of "Материнская плата" "Новичок")"
congratulations=$(wait_window "МОИ ПОЗДРАЛЕНИЯ!!!")
shot congratulations
expect_eq "$(field "$congratulations" 3 | cut -d' ' -f1-2)" "278 178" "congratulations' position"
expect_eq "$(field "$congratulations" 4)" "490 195" "congratulations' client size"
has "$(style_of "$congratulations")" $WS_SYSMENU && fail "congratulations with a system menu"
expect_caption "$congratulations" "0 0" "congratulations"
click_control "УРА!!!"
expect_exit "$d" 0

# 2. A wrong answer: the failure message, closed with Enter, ends the program.
d=$(new_dir fail one.txt)
start_in "$d"
pass_info_dialog
wait_window "$main_title" >/dev/null
click_control "Монитор"
wait_window "Information" >/dev/null
shown_of "К сожалению, Вы не смогли пройти тест." >/dev/null
shot failed
xdotool key Return
expect_exit "$d" 0

# 3. No Data.txt: the error box (captioned with the title from the executable's name), then the main window with
# the initial captions; any answer fails.
d=$(new_dir missing)
start_in "$d"
pass_info_dialog
wait_window "slangquiz" >/dev/null
shown_of "File not found." >/dev/null
shot missing
xdotool key Return
wait_gone "slangquiz"
wait_window "$main_title" >/dev/null
for caption in "А." "Б." "В." "Г."; do shown_of "$caption" >/dev/null; done
click_control "А."
wait_window "Information" >/dev/null
xdotool key Return
expect_exit "$d" 0
[ ! -e "$d/Data_Decoder.txt" ] || fail "a copy was left without Data.txt"

# 4. An error while a window is created at start-up, where no event handler runs: a build whose
# resources lack the About box's picture. The last resort box (its line breaks read as blanks),
# then exit code 1.
d=$(new_dir broken two.txt)
start_in "$d" "$build/tests/windows/slangquiz-nopicture.exe"
wait_window "Application Error" >/dev/null
shot last-resort
text=$(awk -F'\t' '$1 == "C" && $3 ~ /^Exception / { print $3; exit }' "$work/probe.txt")
[[ "$text" =~ ^"Exception EInvalidOperation in module slangquiz-nopicture.exe at "[0-9A-F]{8}". Bitmap image is not valid. "$ ]] ||
  fail "last resort text: '$text'"
awk -F'\t' '$1 == "W" && $2 != "Application Error" && $2 != "" { found = 1 } END { exit found }' \
  "$work/probe.txt" || fail "a window of the program is shown beside the last resort box"
click_control "OK"
expect_exit "$d" 1

# 5. A disk that fills up while the copy is written (E2E_SMALL_DISK: a small file system of its
# own, filled to the last block after Data.txt is on it): the error box with code 112, then the main
# window with the initial captions; the copy stays with what was written of it.
if [ -n "${E2E_SMALL_DISK:-}" ]; then
  d=$E2E_SMALL_DISK/full
  mkdir -p "$d"
  (cd "$d" && "$run" "$tool" pack "$fixtures/two.txt" -o Data.txt >/dev/null 2>&1) || fail "pack two.txt"
  dd if=/dev/zero of="$E2E_SMALL_DISK/filler" bs=4096 2>/dev/null || true
  start_in "$d"
  pass_info_dialog
  wait_window "slangquiz" >/dev/null
  shown_of "I/O error 112." >/dev/null
  shot disk-full
  rm "$E2E_SMALL_DISK/filler"  # room for the exit code
  xdotool key Return
  wait_gone "slangquiz"
  wait_window "$main_title" >/dev/null
  for caption in "А." "Б." "В." "Г."; do shown_of "$caption" >/dev/null; done
  click_control "А."
  wait_window "Information" >/dev/null
  xdotool key Return
  expect_exit "$d" 0
  [ -e "$d/Data_Decoder.txt" ] || fail "the copy begun on a full disk is gone"
  echo "windows e2e: 5 runs passed"
else
  echo "windows e2e: 4 runs passed; the full disk left out (no small file system given)"
fi
