#!/usr/bin/env bash
# The real program in a real X session (Xvfb and a window manager as it comes), driven by xdotool
# as a user would drive it. Under xfwm4 (the default): a passed quiz, a failed one, the About box
# between two questions, a run without Data.txt; then what desktops bring: fullscreen requests, a
# dark palette, Russian and right-to-left locales, no display. Under every manager: what each
# window tells the manager about its caption and whether the manager draws the program's icon
# there, a minimise request to the Info dialog, Alt+F4 on it, the About box centred on the whole screen (fluxbox has a panel), maximise on one axis and
# fullscreen on the main window and a message box.
#
#   run_e2e.sh SLANGQUIZ SLANGQUIZ_FILE FIXTURE_DIR [xfwm4|openbox|fluxbox|jwm]
#
# Set E2E_SHOTS=DIR to keep a screenshot of every step there, and E2E_PALETTE=dark to run every
# step under a dark desktop palette. XSESSION_DISPLAY picks the session's display number and
# E2E_GONE_DISPLAY the number of a display that must not exist (default: the first free from 190).
set -euo pipefail

program=$(readlink -f "$1")
tool=$(readlink -f "$2")
fixtures=$(readlink -f "$3")
here=$(cd "$(dirname "$0")" && pwd)
export XSESSION_WM=${4:-xfwm4}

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
  import -window root "$shots/$XSESSION_WM-$(printf '%02d' "$step")-$1.png"
}

fail() {
  echo "FAIL: $*" >&2
  import -window root "$work/failure.png" 2>/dev/null && echo "screenshot: $work/failure.png" >&2
  exit 1
}

# The id of the first visible window that `xdotool search --onlyvisible ARGS...` finds; fails
# after 15 s.
search_window() {
  local id i
  for i in $(seq 150); do
    id=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1) || true
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The id of the visible window whose title is exactly $1; fails after 15 s.
wait_window() {
  search_window --name "^$1\$"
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

# Alt+F4 to window $1 (title $2) once it is active; true when it is gone. The refused minimise
# just before shows the window again, and on a loaded machine the manager may still be taking it
# back when the key comes: the key is sent again, at most twice, only while that very window is
# still up and active, so that it can never reach the window beneath.
alt_f4() {
  local try i
  for try in 1 2 3; do
    xdotool windowactivate --sync "$1" 2>/dev/null
    key_to "$1" alt+F4
    for i in $(seq 30); do
      xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1 || {
        [ "$try" = 1 ] || echo "# Alt+F4 on '$2' took $try tries"
        return 0
      }
      sleep 0.1
    done
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] || break
  done
  wait_gone "$2"
}

# Clicks at client coordinates $2, $3 of window $1.
click() { xdotool mousemove --sync --window "$1" "$2" "$3" click 1; }

# The window that window $1 names as its owner (WM_TRANSIENT_FOR), in decimal; empty for none.
owner_of() {
  local id
  id=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
  [ -z "$id" ] || echo $((id))
}

# Fails unless window $1 names window $2 (empty: none) as its owner; $3 says which window.
expect_owner() {
  local owner
  owner=$(owner_of "$1")
  [ "$owner" = "$2" ] || fail "$3: WM_TRANSIENT_FOR names '${owner:-none}', expected '${2:-none}'"
}

client_size() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

# Asks the window manager to make window $1 fullscreen, as a pager or a shortcut would, and fails
# unless its client area is back at $2 (WIDTHxHEIGHT) and not fullscreen; $3 names the window.
# The manager takes the request within milliseconds; the half second keeps a slow machine from
# passing before it has.
refuses_fullscreen() {
  local i size=
  wmctrl -i -r "$1" -b add,fullscreen || fail "$3: wmctrl could not send the request"
  sleep 0.5
  for i in $(seq 30); do
    size=$(client_size "$1")
    if [ "$size" = "$2" ] && ! xprop -id "$1" _NET_WM_STATE | grep -q FULLSCREEN; then
      return 0
    fi
    sleep 0.1
  done
  fail "$3: after a fullscreen request the client area is $size, not $2"
}

# The darkest and the lightest grey level (0 to 255) of the rectangle X Y W H ($2 to $5, client
# coordinates) of window $1, as it is on the screen.
grey_range() {
  import -window "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray \
    -format '%[fx:int(255*minima)] %[fx:int(255*maxima)]' info:-
}

# The first visible window of process $1 whose title matches $2 (any with ''); fails after 15 s.
# By process, since without the glibc locale Qt writes Cyrillic titles into WM_NAME in another
# encoding.
wait_window_of() {
  search_window --all --pid "$1" --name "$2"
}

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

# A dark palette without a desktop: Qt's KDE platform theme reads these colours (Breeze Dark).
dark_config="$work/dark"
mkdir -p "$dark_config"
printf '%s\n' '[Colors:Window]' 'BackgroundNormal=49,54,59' 'ForegroundNormal=239,240,241' \
  '[Colors:View]' 'BackgroundNormal=35,38,41' 'ForegroundNormal=239,240,241' \
  '[Colors:Button]' 'BackgroundNormal=49,54,59' 'ForegroundNormal=239,240,241' \
  >"$dark_config/kdeglobals"
# Without a session bus the KDE theme's D-Bus library leaks a buffer, which is not ours to mend:
# tests/lsan.supp (LSAN_OPTIONS, set by the test's registration) suppresses that library.
dark_env=(XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true
  XDG_CONFIG_HOME="$dark_config")
palette_env=()
if [ "${E2E_PALETTE:-}" = dark ]; then palette_env=("${dark_env[@]}"); fi

# Starts the program in directory $1 under locale $2 (default C.UTF-8), with the environment
# settings that follow.
pid=
start_in() {
  local dir=$1 locale=${2:-C.UTF-8}
  shift $(($# < 2 ? $# : 2))
  (cd "$dir" && exec env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG="$locale" \
    "${palette_env[@]}" "$@" "$program") &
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
  expect_owner "$info" "" "$1: the Info dialog, before the main window"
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

# What window $1 asks of the manager: Motif flags, functions, decorations; window type; whether
# it carries an icon that shows (not under openbox). One line, e.g. "0x3, 0x4, 0xa DIALOG no-icon".
asks() {
  local motif type icon
  motif=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.*= \(0x[0-9a-f]*, 0x[0-9a-f]*, 0x[0-9a-f]*\).*/\1/p')
  type=$(xprop -id "$1" _NET_WM_WINDOW_TYPE | sed -n 's/.*_NET_WM_WINDOW_TYPE_//p')
  # Width, height, then ARGB pixels: one pixel not fully transparent is an icon that shows.
  icon=$(xprop -id "$1" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | awk -F ' = ' '
    NF >= 2 { n = split($2, v, ", "); for (i = 3; i <= n; i++) if (v[i] >= 16777216) shows = 1 }
    END { print shows ? "icon" : "no-icon" }')
  # openbox writes its own default icon on a window that has none.
  [ "$XSESSION_WM" != openbox ] || icon=
  echo "$motif $type${icon:+ $icon}"
}
expect_asks() {
  local got
  got=$(asks "$1")
  [ "$got" = "$2" ] || fail "$3: asks the manager '$got', expected '$2'"
}
# The actions the manager grants window $1, without the prefix, sorted, space-separated.
granted() {
  xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g; s/, /\n/g' | sort | paste -sd ' '
}

# Fails when the manager grants window $1 (named $3) one of the actions $2 (space-separated).
expect_not_granted() {
  local action actions
  actions=" $(granted "$1") "
  for action in $2; do
    [[ $actions != *" $action "* ]] || fail "$3: the manager grants $action ($actions)"
  done
}

# Fails unless window $1 is on the screen (mapped and not iconic) within 3 s.
comes_back() {
  local i
  for i in $(seq 30); do
    if xwininfo -id "$1" | grep -q 'Map State: IsViewable' &&
      ! xprop -id "$1" _NET_WM_STATE | grep -q HIDDEN; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The client area's top-left corner of window $1 on the screen.
client_origin() { xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }'; }

# Maximise on one axis, then fullscreen: window $1 keeps client size $2, takes neither state and
# ends where it stood (fluxbox puts it back one pixel off after fullscreen).
refuses_stretching() {
  local i size='' how x y x0 y0
  read -r x0 y0 < <(client_origin "$1")
  for how in maximized_vert maximized_horz fullscreen; do
    wmctrl -i -r "$1" -b add,$how || fail "$3: wmctrl could not send $how"
    sleep 0.5
    for i in $(seq 30); do
      size=$(client_size "$1")
      if [ "$size" = "$2" ] && ! xprop -id "$1" _NET_WM_STATE | grep -q 'MAXIMIZED\|FULLSCREEN'; then
        break
      fi
      sleep 0.1
    done
    [ "$size" = "$2" ] || fail "$3: after $how the client area is $size, not $2"
    xprop -id "$1" _NET_WM_STATE | grep -q 'MAXIMIZED\|FULLSCREEN' &&
      fail "$3: after $how the window is in state $(xprop -id "$1" _NET_WM_STATE)"
    sleep 0.3
    read -r x y < <(client_origin "$1")
    [ $((x - x0)) -le 1 ] && [ $((x0 - x)) -le 1 ] && [ $((y - y0)) -le 1 ] && [ $((y0 - y)) -le 1 ] ||
      fail "$3: after $how the window stands at $x, $y, not at $x0, $y0"
  done
  return 0
}

# The frame's top-left corner of window $1 on the screen: client position less the frame extents.
frame_origin() {
  local x y left top
  read -r x y < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 } END { print x, y }')
  IFS=', ' read -r left _ top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
  echo "$((x - left)) $((y - top))"
}
frame_size() {
  local w h left right top bottom
  IFS=x read -r w h <<<"$(client_size "$1")"
  IFS=', ' read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
  echo "$((w + left + right)) $((h + top + bottom))"
}

# Whether the frame of window $1 stands, within 2 s, where the screen formula puts it:
# ((screen width - frame width) div 2, (screen height - frame height) div 2). Sets `want`.
centred() {
  local i w h fw fh
  read -r w h < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
  for i in $(seq 20); do
    read -r fw fh < <(frame_size "$1")
    want="$(((w - fw) / 2)) $(((h - fh) / 2))"
    [ "$(frame_origin "$1")" = "$want" ] && return 0
    sleep 0.1
  done
  return 1
}

# How many pixels of the caption bar of window $1 (the frame above its client area) have the
# yellow of the program icon's strip: none where the caption shows no icon, the owner's included.
caption_yellow() {
  local x y w h left right top
  read -r x y < <(client_origin "$1")
  IFS=x read -r w h <<<"$(client_size "$1")"
  IFS=', ' read -r left right top _ < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //')
  import -window root -crop "$((w + left + right))x$top+$((x - left))+$((y - top))" png:- |
    convert - -fuzz 15% -fill black +opaque yellow -fill white -opaque yellow \
      -format '%[fx:int(mean*w*h+0.5)]' info:-
}
# Fails unless the caption of window $1 shows the program's icon ($2 = yes) or none ($2 = no).
expect_caption_icon() {
  local yellow
  yellow=$(caption_yellow "$1")
  if [ "$2" = yes ]; then
    [ "$yellow" -gt 0 ] || fail "$3: its caption shows no program icon"
  else
    [ "$yellow" -eq 0 ] || fail "$3: its caption shows the program's icon ($yellow pixels)"
  fi
}

# The cases every manager runs. Info and congratulations: caption alone (no close function where
# the manager closes by Alt+F4 without it: all four here), no icon; About: move and close, no
# icon; the main window: move, minimise, close, with its icon and system menu.
window_manager_cases() {
  local dir info main about box want icon=' icon' no_icon=' no-icon'
  if [ "$XSESSION_WM" = openbox ]; then icon='' no_icon=''; fi
  dir=$(new_dir "wm-$XSESSION_WM" one.txt)
  start_in "$dir"
  info=$(wait_window "$info_title") || fail "$XSESSION_WM: the Info dialog did not come up"
  expect_asks "$info" "0x3, 0x4, 0xa DIALOG$no_icon" "$XSESSION_WM: the Info dialog"
  echo "# $XSESSION_WM grants the Info dialog: $(granted "$info")"
  # No manager here offers maximise on a fixed size; openbox offers minimise on every window.
  expect_not_granted "$info" "MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE" "$XSESSION_WM: the Info dialog"
  [ "$XSESSION_WM" = openbox ] || expect_not_granted "$info" MINIMIZE "$XSESSION_WM: the Info dialog"
  shot info
  expect_caption_icon "$info" no "$XSESSION_WM: the Info dialog"
  # A minimise request, as a taskbar or openbox's own minimise button sends it.
  xdotool windowminimize "$info"
  sleep 0.3
  comes_back "$info" || fail "$XSESSION_WM: the minimised Info dialog stayed off the screen"
  alt_f4 "$info" "$info_title" || fail "$XSESSION_WM: Alt+F4 did not close the Info dialog"
  main=$(wait_window "$main_title") || fail "$XSESSION_WM: no main window after Alt+F4 on Info"
  expect_asks "$main" "0x3, 0x2c, 0x3a NORMAL$icon" "$XSESSION_WM: the main window"
  echo "# $XSESSION_WM grants the main window: $(granted "$main")"
  expect_not_granted "$main" "MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE" "$XSESSION_WM: the main window"
  shot main
  expect_caption_icon "$main" yes "$XSESSION_WM: the main window"
  refuses_stretching "$main" 531x296 "$XSESSION_WM: the main window"
  click "$main" "${about_button[@]}"
  about=$(wait_window "$about_title") || fail "$XSESSION_WM: the About box did not open"
  expect_asks "$about" "0x3, 0x24, 0xa DIALOG$no_icon" "$XSESSION_WM: the About box"
  echo "# $XSESSION_WM grants the About box: $(granted "$about")"
  expect_not_granted "$about" "MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE" "$XSESSION_WM: the About box"
  [ "$XSESSION_WM" = openbox ] || expect_not_granted "$about" MINIMIZE "$XSESSION_WM: the About box"
  shot about
  centred "$about" || fail "$XSESSION_WM: the About box's frame is at $(frame_origin "$about"), not at $want"
  expect_caption_icon "$about" no "$XSESSION_WM: the About box"
  xdotool windowminimize "$about"
  sleep 0.3
  comes_back "$about" || fail "$XSESSION_WM: the minimised About box stayed off the screen"
  key_to "$about" Return
  wait_gone "$about_title" || fail "$XSESSION_WM: Enter did not close the About box"
  answer 2
  box=$(wait_window Information) || fail "$XSESSION_WM: no failure message"
  expect_asks "$box" "0x3, 0x24, 0xa DIALOG$no_icon" "$XSESSION_WM: the failure message"
  shot failure-message
  centred "$box" || fail "$XSESSION_WM: the failure message's frame is at $(frame_origin "$box"), not at $want"
  expect_caption_icon "$box" no "$XSESSION_WM: the failure message"
  refuses_stretching "$box" "$(client_size "$box")" "$XSESSION_WM: the failure message"
  key_to "$box" Return
  expect_exit 0 "$XSESSION_WM"
  echo "ok - $XSESSION_WM: captions as asked, minimise refused, Alt+F4, the About box centred, no stretching"
}

window_manager_cases
if [ "$XSESSION_WM" != xfwm4 ]; then exit 0; fi

# 1. Two records, both answered right (button 1 is right in both), with the About box in between.
dir=$(new_dir passed two.txt)
start_in "$dir"
pass_info_dialog passed
main=$(wait_window "$main_title") || fail "passed: the main window did not come up"
shot passed-first-question
refuses_fullscreen "$main" 531x296 "passed: the main window"
click "$main" "${about_button[@]}"
about=$(wait_window "$about_title") || fail "passed: the About box did not open"
shot passed-about
expect_owner "$about" "$main" "passed: the About box"
key_to "$about" Return
wait_gone "$about_title" || fail "passed: Enter did not close the About box"
answer 1
sleep 0.3
shot passed-second-question
answer 1
hooray=$(wait_window "$congrats_title") || fail "passed: no congratulations dialog"
shot passed-congratulations
expect_owner "$hooray" "$main" "passed: the congratulations dialog"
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
expect_owner "$box" "$(wait_window "$main_title")" "failed: the failure message"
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

# 4. A fullscreen request to the Info dialog: it keeps its client size (the main window's was
# tried in 1).
dir=$(new_dir fullscreen one.txt)
start_in "$dir"
info=$(wait_window "$info_title") || fail "fullscreen: the Info dialog did not come up"
refuses_fullscreen "$info" 466x266 "fullscreen: the Info dialog"
click "$info" "${ready_button[@]}"
main=$(wait_window "$main_title") || fail "fullscreen: the main window did not come up"
wmctrl -i -c "$main"
expect_exit 0 fullscreen
echo "ok - fullscreen requests leave the Info dialog and the main window at their sizes"

# 5. A dark desktop palette: the question reads black on its sky blue.
dir=$(new_dir dark one.txt)
start_in "$dir" C.UTF-8 "${dark_env[@]}"
pass_info_dialog dark
main=$(wait_window "$main_title") || fail "dark: the main window did not come up"
sleep 0.3
shot dark-main
# The margin left of Label2 (8, 160): the palette's face colour, dark if the palette took.
read -r _ face <<<"$(grey_range "$main" 1 160 6 13)"
[ "$face" -lt 100 ] || fail "dark: the window face is grey $face: the dark palette did not take"
# Inside Memo1 (8, 24, 513 x 129), within its border: sky blue, and text far darker.
read -r ink paper <<<"$(grey_range "$main" 12 28 505 121)"
[ "$paper" -gt 180 ] || fail "dark: the question box is not sky blue (grey $paper)"
[ "$ink" -lt 64 ] || fail "dark: the question's darkest pixel is grey $ink, not black text"
wmctrl -i -c "$main"
expect_exit 0 dark
echo "ok - under a dark palette the question is black on sky blue"

# 6. Qt's own texts: the Russian translation is loaded under a Russian locale, none under C.
# A loaded translation file is mapped into the process.
qt_translations() { { grep -o 'qtbase_[^/]*\.qm$' "/proc/$1/maps" || true; } | sort -u | paste -sd ' '; }
for case in "ru_RU.UTF-8 qtbase_ru.qm" "C.UTF-8"; do
  read -r locale expected <<<"$case"
  dir=$(new_dir "locale-$locale" one.txt)
  start_in "$dir" "$locale"
  info=$(wait_window_of "$pid" '') || fail "locale $locale: no window came up"
  loaded=$(qt_translations "$pid")
  [ "$loaded" = "${expected:-}" ] || fail "locale $locale: Qt translations loaded: '${loaded:-none}'"
  # The text box's context menu, for the screenshot.
  xdotool mousemove --sync --window "$info" 100 100 click 3
  sleep 0.3
  shot "locale-$locale-context-menu"
  xdotool key Escape
  click "$info" "${ready_button[@]}"
  main=$(wait_window_of "$pid" DIMOR_k) || fail "locale $locale: the main window did not come up"
  wmctrl -i -c "$main"
  expect_exit 0 "locale $locale"
done
echo "ok - a Russian locale loads Qt's Russian translation, the C locale none"

# Under a right-to-left translation the main window is the same, pixel for pixel, as under
# Russian; under the C locale WM_NAME holds the caption labelled as what it is.
picture=()
for locale in ru_RU.UTF-8 he_IL.UTF-8; do
  dir=$(new_dir "direction-$locale" one.txt)
  start_in "$dir" "$locale"
  info=$(wait_window_of "$pid" '') || fail "locale $locale: no window came up"
  click "$info" "${ready_button[@]}"
  main=$(wait_window_of "$pid" DIMOR_k) || fail "locale $locale: the main window did not come up"
  sleep 0.3
  shot "direction-$locale"
  import -window "$main" "$work/$locale.png"
  picture+=("$work/$locale.png")
  wmctrl -i -c "$main"
  expect_exit 0 "locale $locale"
done
differ=$(compare -metric AE "${picture[@]}" null: 2>&1) || true
[ "$differ" = 0 ] || fail "he_IL: the main window differs from ru_RU in $differ pixels"
dir=$(new_dir wm-name one.txt)
start_in "$dir" C
info=$(wait_window_of "$pid" '') || fail "locale C: no window came up"
name=$(LC_ALL=C.UTF-8 xprop -id "$info" WM_NAME)
[ "$name" = "WM_NAME(UTF8_STRING) = \"$info_title\"" ] || fail "locale C: $name"
xdotool windowactivate --sync "$info" key alt+F4
main=$(wait_window_of "$pid" DIMOR_k) || fail "locale C: the main window did not come up"
wmctrl -i -c "$main"
expect_exit 0 "locale C"
echo "ok - right to left the main window is as in Russian; WM_NAME holds the caption under C"

# 7. No display: one line on standard error and exit status 1, no abort. A Wayland session's
# WAYLAND_DISPLAY makes Qt try Wayland first; the line must still name the X display it failed on.
gone=${E2E_GONE_DISPLAY:-190}
if [ -z "${E2E_GONE_DISPLAY:-}" ]; then
  while [ -e "/tmp/.X$gone-lock" ] || [ -e "/tmp/.X11-unix/X$gone" ]; do gone=$((gone + 1)); done
fi
# A runtime directory of its own: without one (a root shell, sudo, a container) Qt's Wayland
# plugin says so instead of naming the display it could not reach.
runtime="$work/runtime"
mkdir -m 0700 "$runtime"
# Each case: what it is | the display the line names | the environment's changes.
for case in "none||-u DISPLAY -u WAYLAND_DISPLAY" "gone| :$gone|-u WAYLAND_DISPLAY DISPLAY=:$gone" \
  "Wayland only||-u DISPLAY WAYLAND_DISPLAY=slangquiz-no-such-display" \
  "Wayland and a gone X| :$gone|DISPLAY=:$gone WAYLAND_DISPLAY=slangquiz-no-such-display"; do
  IFS='|' read -r name display changes <<<"$case"
  read -r -a settings <<<"$changes"
  code=0
  env -u QT_QPA_PLATFORM "${settings[@]}" XDG_RUNTIME_DIR="$runtime" "$program" \
    2>"$work/no-display.txt" || code=$?
  said=$(cat "$work/no-display.txt")
  [ "$code" -eq 1 ] || fail "no display ($name): exit code $code, expected 1: $said"
  [ "$(wc -l <"$work/no-display.txt")" -eq 1 ] || fail "no display ($name): not one line: $said"
  grep -q "^$(basename "$program"): .*could not connect to display$display\$" <<<"$said" ||
    fail "no display ($name): it says '$said'"
done
echo "ok - without a display the program says so in one line and ends with status 1"
exit 0
