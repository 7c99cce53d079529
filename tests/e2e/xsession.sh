#!/usr/bin/env bash
# A private X session for screenshots and end-to-end runs: Xvfb on a free display, with a window
# manager as it comes (a fresh HOME and settings folder, nothing of ours): xfwm4 by default, or
# openbox, fluxbox or jwm. Users meet the program under their manager's defaults, so that is what
# the tests see.
#
# Needs the Debian packages xvfb, x11-utils and the manager's (xfwm4 and dbus, openbox, fluxbox,
# jwm); xdotool and imagemagick for driving and for screenshots.
#
# Run a command inside a session; the exit status is the command's:
#     tests/e2e/xsession.sh run COMMAND [ARGS...]
#     tests/e2e/xsession.sh run sh -c './myprog & sleep 1; import -window root shot.png'
#
# Or source it and drive the session from your own script:
#     source tests/e2e/xsession.sh
#     xsession_start || exit 1       # exports DISPLAY; sets EXIT, INT and TERM traps that stop
#                                    # the session (and, on INT or TERM, exit: meant for scripts)
#     ...                            # xdotool, import -window root x.png, the program under test
#     xsession_stop                  # ends the manager and Xvfb, removes the temporary directory
#
# xsession_start also unsets XDG_CURRENT_DESKTOP (with GNOME or XFCE there, Qt loads the GTK
# platform theme and starts twice as slowly) and WAYLAND_DISPLAY (so Qt picks X).
# Settings, read by xsession_start:
#     XSESSION_WM       xfwm4 (default), openbox, fluxbox or jwm
#     XSESSION_DISPLAY  the display number to use; without it the first free one from 90 up
#     XSESSION_SCREEN   screen geometry, default 1280x1024x24
#     XSESSION_TIMEOUT  seconds to wait for the server and for the manager each, default 10
# Between start and stop do not call a bare `wait`: the session's processes are background jobs
# of this shell, and a bare `wait` would wait for them. The functions work under
# `set -euo pipefail`; every command in them that may fail is tested.

_xs_dir=
_xs_xvfb_pid=
_xs_bus_pid=
_xs_wm_pid=

_xs_fail() { echo "xsession: $*" >&2; }

# True while PID runs and is not a zombie (a zombie still answers kill -0).
_xs_running() {
  local pid=$1 stat
  kill -0 "$pid" 2>/dev/null || return 1
  { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

# Ends PID: SIGTERM, then SIGKILL after 5 s; reaps it when it is a child of this shell.
_xs_end() {
  local pid=$1 i
  [ -n "$pid" ] || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for ((i = 0; i < 100; i++)); do
    _xs_running "$pid" || break
    sleep 0.05
  done
  if _xs_running "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  wait "$pid" 2>/dev/null || true
}

# Polls COMMAND every 50 ms until it succeeds; fails after XSESSION_TIMEOUT seconds, or early
# when the process WATCH (the one that should make COMMAND succeed) has ended.
_xs_wait_for() {
  local watch=$1 i limit=$((${XSESSION_TIMEOUT:-10} * 20))
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    _xs_running "$watch" || return 2
    sleep 0.05
  done
  return 1
}

# Up, and ours: while two servers race for one number, the loser may still be alive when the
# winner starts answering, so the lock file must name our server's pid.
_xs_server_up() {
  local owner
  xdpyinfo -display ":$1" >/dev/null 2>&1 || return 1
  { read -r owner <"/tmp/.X$1-lock"; } 2>/dev/null || return 1
  [ "$owner" = "$_xs_xvfb_pid" ] && return 0
  _xs_end "$_xs_xvfb_pid"
  return 1
}

_xs_wm_up() {
  local answer
  answer=$(xprop -display "$DISPLAY" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) || return 1
  [[ $answer == *"window id # 0x"* ]]
}

# Starts Xvfb on the first free display from 90 up, or on XSESSION_DISPLAY alone. Two sessions
# started at once may pick the same number; the X server's own lock file decides, and the loser
# moves on to the next number.
_xs_start_server() {
  local n rc first=90 last=189
  if [ -n "${XSESSION_DISPLAY:-}" ]; then
    first=$XSESSION_DISPLAY last=$XSESSION_DISPLAY
  fi
  for ((n = first; n <= last; n++)); do
    # X servers keep their lock files and sockets at these fixed places.
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${XSESSION_SCREEN:-1280x1024x24}" -nolisten tcp -noreset \
      >"$_xs_dir/xvfb.log" 2>&1 &
    _xs_xvfb_pid=$!
    rc=0
    _xs_wait_for "$_xs_xvfb_pid" _xs_server_up "$n" || rc=$?
    if [ $rc -eq 0 ]; then
      export DISPLAY=":$n"
      return 0
    fi
    _xs_end "$_xs_xvfb_pid"
    _xs_xvfb_pid=
    if [ $rc -eq 1 ]; then
      _xs_fail "Xvfb :$n did not accept connections within ${XSESSION_TIMEOUT:-10} s:" \
        "$(tail -n 5 "$_xs_dir/xvfb.log")"
      return 1
    fi
  done
  _xs_fail "no free display among :$first to :$last"
  return 1
}

# xfwm4: dbus-run-session gives it a bus of its own (xfwm4 needs one for its settings); the bus and
# the settings service end by themselves once xfwm4 has ended. The others run straight. Either
# way the inner shell writes its pid, which exec makes the manager's, for stop to end.
_xs_start_wm() {
  local wm=${XSESSION_WM:-xfwm4} launch=()
  mkdir -p "$_xs_dir/home" "$_xs_dir/config" || return 1
  # shellcheck disable=SC2016 # $$ and $1 belong to the inner shell
  case $wm in
  xfwm4)
    launch=(dbus-run-session -- sh -c 'echo $$ >"$1"; exec xfwm4 --compositor=off --sm-client-disable')
    ;;
  openbox | fluxbox | jwm) launch=(sh -c 'echo $$ >"$1"; exec '"$wm") ;;
  *)
    _xs_fail "XSESSION_WM=$wm: not one of xfwm4, openbox, fluxbox, jwm"
    return 1
    ;;
  esac
  HOME="$_xs_dir/home" XDG_CONFIG_HOME="$_xs_dir/config" NO_AT_BRIDGE=1 \
    "${launch[@]}" sh "$_xs_dir/wm.pid" >"$_xs_dir/wm.log" 2>&1 &
  _xs_bus_pid=$!
  local rc=0
  _xs_wait_for "$_xs_bus_pid" _xs_wm_up || rc=$?
  { read -r _xs_wm_pid <"$_xs_dir/wm.pid"; } 2>/dev/null || true
  if [ $rc -eq 0 ]; then
    return 0
  elif [ $rc -eq 2 ]; then
    _xs_fail "$wm ended before it managed the screen: $(tail -n 5 "$_xs_dir/wm.log")"
  else
    _xs_fail "$wm did not set _NET_SUPPORTING_WM_CHECK within ${XSESSION_TIMEOUT:-10} s:" \
      "$(tail -n 5 "$_xs_dir/wm.log")"
  fi
  return 1
}

xsession_start() {
  if [ -n "$_xs_dir" ]; then
    _xs_fail "a session is already running on $DISPLAY"
    return 1
  fi
  local tool
  for tool in Xvfb "${XSESSION_WM:-xfwm4}" dbus-run-session xdpyinfo xprop; do
    if ! command -v "$tool" >/dev/null; then
      _xs_fail "$tool is missing (Debian packages: xvfb ${XSESSION_WM:-xfwm4} dbus x11-utils)"
      return 1
    fi
  done
  unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY
  _xs_dir=$(mktemp -d "${TMPDIR:-/tmp}/xsession.XXXXXX") || return 1
  trap xsession_stop EXIT
  trap 'xsession_stop; exit 130' INT
  trap 'xsession_stop; exit 143' TERM
  if _xs_start_server && _xs_start_wm; then
    return 0
  fi
  xsession_stop
  return 1
}

# The session's own processes: dbus-run-session, its bus daemon and the settings service the bus
# started all carry the session's XDG_CONFIG_HOME in their environment. The settings service is
# no child of ours, so this is how stop finds it.
_xs_leftovers() {
  local env pid var vars
  for env in /proc/[0-9]*/environ; do
    pid=${env#/proc/}
    pid=${pid%/environ}
    [ "$pid" != $$ ] || continue
    # Other users' processes and kernel threads refuse the read; they are not ours anyway.
    { mapfile -d '' -t vars <"$env"; } 2>/dev/null || continue
    for var in "${vars[@]}"; do
      if [ "$var" = "XDG_CONFIG_HOME=$_xs_dir/config" ]; then
        _xs_running "$pid" && echo "$pid"
        break
      fi
    done
  done
}

# Safe to call more than once, and when nothing was started.
xsession_stop() {
  local i pid
  _xs_end "$_xs_wm_pid"
  # Without xfwm4 its bus ends by itself, taking the settings service along; give it 3 s.
  if [ -n "$_xs_dir" ]; then
    for ((i = 0; i < 60; i++)); do
      [ -n "$(_xs_leftovers)" ] || break
      sleep 0.05
    done
  fi
  _xs_end "$_xs_bus_pid"
  if [ -n "$_xs_dir" ]; then
    for pid in $(_xs_leftovers); do _xs_end "$pid"; done
  fi
  _xs_end "$_xs_xvfb_pid"
  _xs_wm_pid='' _xs_bus_pid='' _xs_xvfb_pid=''
  if [ -n "$_xs_dir" ]; then rm -rf "$_xs_dir" || true; fi
  _xs_dir=
  # Only our own traps: a caller may have put its own in their place.
  [ "$(trap -p EXIT)" != "trap -- 'xsession_stop' EXIT" ] || trap - EXIT
  [ "$(trap -p INT)" != "trap -- 'xsession_stop; exit 130' INT" ] || trap - INT
  [ "$(trap -p TERM)" != "trap -- 'xsession_stop; exit 143' TERM" ] || trap - TERM
  return 0
}

# Writes the whole screen to FILE (PNG by its name); needs imagemagick.
xsession_screenshot() {
  import -display "$DISPLAY" -window root "$1"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  case ${1-} in
  run)
    shift
    if [ $# -eq 0 ]; then
      _xs_fail "usage: $0 run COMMAND [ARGS...]"
      exit 2
    fi
    xsession_start || exit 1
    # In the background so that a signal to this script is handled at once, not only after the
    # command has ended; then the command is ended with the session.
    "$@" <&0 &
    command_pid=$!
    trap '_xs_end "$command_pid"; xsession_stop; exit 130' INT
    trap '_xs_end "$command_pid"; xsession_stop; exit 143' TERM
    status=0
    wait "$command_pid" || status=$?
    xsession_stop
    exit $status
    ;;
  *)
    echo "usage: $0 run COMMAND [ARGS...]   (or source it and call xsession_start)" >&2
    exit 2
    ;;
  esac
fi
