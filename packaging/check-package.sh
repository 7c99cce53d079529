#!/usr/bin/env bash
# Usage: packaging/check-package.sh BUILD_DIR
#
# Checks what a configured and built tree installs and packages:
#  1. cmake --install into a staging tree (DESTDIR, prefix /usr): every file in its place, and
#     nothing else; the desktop entry and the AppStream metadata validated; the man pages
#     rendered; the installed tool run on the installed bank; the copyright file saying what
#     LICENSE says, the changelog naming this version.
#  2. The build's hardening: the compile commands carry Debian's flags, the installed programs
#     show them (check-hardening.sh).
#  3. cpack -G DEB in BUILD_DIR: the package's fields, its Depends, and its files, which must be
#     the staging tree's; lintian on it: no error, and no warning beyond the known ones.
#  4. The launcher, from a copy of the package's files with a stub in place of the window
#     program, under a HOME and an XDG_DATA_HOME with blanks in their names; then the packaged
#     game itself through it, on the offscreen platform, which must come up and stay up.
# One line per check; the exit status is 1 when any check failed. Nothing is installed on this
# machine: the package is unpacked with dpkg-deb, and apt-get only simulates its installation.
set -uo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/CMakeCache.txt" ]; then
  echo "usage: $0 BUILD_DIR (a configured and built tree)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
work=$(mktemp -d -t slangquiz-package.XXXXXX) || exit 2
trap 'rm -rf -- "$work"' EXIT

app_id=org.example.slangquiz
programs=(games/slangquiz bin/slangquiz-file)
launcher=games/slangquiz-start
bank=share/games/slangquiz/Data.txt
copyright=share/doc/slangquiz/copyright
changelog=share/doc/slangquiz/changelog.gz
icon_png=share/icons/hicolor/32x32/apps/slangquiz.png
icon_svg=share/icons/hicolor/scalable/apps/slangquiz.svg
desktop=share/applications/$app_id.desktop
metainfo=share/metainfo/$app_id.metainfo.xml
man_pages=(share/man/man6/slangquiz.6.gz share/man/man6/slangquiz-start.6.gz
  share/man/man1/slangquiz-file.1.gz)
catalogues=(share/locale/ru/LC_MESSAGES/slangquiz-file.mo)
# Everything the install may hold, under the prefix. A file outside this list is a failure: it
# is usually a library's or a test's install rule that leaks into the package.
expected=("${programs[@]}" "$launcher" "$bank" "$icon_png" "$icon_svg" "$desktop" "$metainfo"
  "${man_pages[@]}" "${catalogues[@]}" "$copyright" "$changelog")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
# lintian warnings the package is known to draw, each explained in README.md; any other warning,
# and any error, fails.
known_lintian_warnings=(package-section-games-but-has-usr-bin)

failures=0
pass() { printf 'ok   %s\n' "$1"; }
fail() {
  printf 'FAIL %s\n' "$1"
  [ -n "${2:-}" ] && printf '%s\n' "$2" | sed 's/^/       /'
  failures=$((failures + 1))
}
skip() { printf 'skip %s\n' "$1"; }
# check DESCRIPTION COMMAND...: passes when COMMAND succeeds; shows its output when it fails.
check() {
  local what=$1 out
  shift
  if out=$("$@" 2>&1); then pass "$what"; else fail "$what" "$out"; fi
}
# check_quiet DESCRIPTION COMMAND...: as check, and any output at all also fails (warnings).
check_quiet() {
  local what=$1 out
  shift
  if out=$("$@" 2>&1) && [ -z "$out" ]; then pass "$what"; else fail "$what" "$out"; fi
}
# Files and symlinks below a directory, one relative path a line, sorted.
list_tree() { (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort); }

# --- 1. The staging install --------------------------------------------------------------
stage=$work/stage
root=$stage/usr
if out=$(DESTDIR=$stage cmake --install "$build" --prefix /usr 2>&1); then
  pass "cmake --install into a staging tree"
else
  fail "cmake --install into a staging tree" "$out"
fi
mkdir -p "$root"

for f in "${expected[@]}"; do
  if [ -f "$root/$f" ] && [ -s "$root/$f" ]; then pass "installed: $f"; else fail "installed: $f"; fi
done
for f in "${programs[@]}" "$launcher"; do
  check "executable: $f" test -x "$root/$f"
done
for f in "${programs[@]}"; do
  check "an ELF program: $f" grep -q ELF <(file -b "$root/$f")
done
check "the launcher is a POSIX sh script" grep -qx '#!/bin/sh' <(head -n 1 "$root/$launcher")
check "the launcher parses under sh -n" sh -n "$root/$launcher"

unexpected=$(comm -23 <(list_tree "$root") <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort))
if [ -z "$unexpected" ]; then
  pass "nothing installed beyond the expected files"
else
  fail "nothing installed beyond the expected files; also installed:" "$unexpected"
fi

check "the installed bank is the one the build packed" cmp "$build/res/Data.txt" "$root/$bank"
check "the installed slangquiz-file checks the installed bank: no error, no warning" \
  "$root/bin/slangquiz-file" check --strict "$root/$bank"
check "the 32x32 icon is a 32 x 32 PNG" grep -q 'PNG image data, 32 x 32' <(file -b "$root/$icon_png")
check "the scalable icon is SVG" grep -q 'SVG' <(file -b "$root/$icon_svg")

check_quiet "desktop-file-validate $desktop" desktop-file-validate "$root/$desktop"
# The entry is started through PATH, so its command must be a program installed in bin/.
exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$root/$desktop" 2>/dev/null | head -n 1)
check "the desktop entry runs the launcher (Exec=$exec_cmd)" test "games/$exec_cmd" = "$launcher"
icon_name=$(sed -n 's/^Icon=//p' "$root/$desktop" 2>/dev/null | head -n 1)
check "the desktop entry's icon ($icon_name) is installed in both sizes" \
  test -f "$root/share/icons/hicolor/32x32/apps/$icon_name.png" -a \
  -f "$root/share/icons/hicolor/scalable/apps/$icon_name.svg"
# --strict fails on warnings and infos as well as on errors.
check "appstreamcli validate --no-net --strict $metainfo" \
  appstreamcli validate --no-net --strict "$root/$metainfo"
check "appstreamcli validate-tree --no-net --strict (the metadata finds its desktop entry)" \
  appstreamcli validate-tree --no-net --strict "$stage"

# man -l PAGE from the man directory, where a ".so man6/..." page finds the page it points to.
man_in_tree() { (cd "$root/share/man" && LC_ALL=C.UTF-8 MANWIDTH=80 man "$@"); }
# Only the warnings on stderr are kept; the rendered page goes away.
# shellcheck disable=SC2069
man_warnings() { man_in_tree --warnings -l "$1" 2>&1 >/dev/null; }
for page in "${man_pages[@]}"; do
  check_quiet "man -l renders $page without a warning" man_warnings "${page#share/man/}"
  check "man page $page has a NAME section" \
    grep -q '^NAME' <(man_in_tree -l "${page#share/man/}" 2>/dev/null)
done

# The licence: the copyright file in Debian's machine-readable format, saying what LICENSE and
# the AppStream metadata say; the changelog's newest entry is this version.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake" 2>/dev/null)
check "copyright is in the machine-readable format" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/$copyright"
check "copyright: every file under the Expat licence" \
  grep -Pzq 'Files: \*\nCopyright: [^\n]+\nLicense: Expat\n' "$root/$copyright"
check "copyright holds LICENSE's copyright line and text" \
  test "$(sed -n '/^Permission/,$p' "$source_dir/LICENSE" | tr -s ' \n' ' ')" = \
  "$(sed -n 's/^ //; /^Permission/,$p' "$root/$copyright" | grep -vx '\.' | tr -s ' \n' ' ')" -a \
  -n "$(grep -F "$(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")" "$root/$copyright")"
check "AppStream project_license is MIT" grep -q '<project_license>MIT</project_license>' "$root/$metainfo"
check "the changelog's newest entry is version $version" \
  test "$(zcat "$root/$changelog" | dpkg-parsechangelog -l - -S Version 2>/dev/null)" = "$version"

# --- 2. The hardening -------------------------------------------------------------------
# Every compile command of the programs' own sources carries the compile-time flags.
commands=$build/compile_commands.json
for flag in -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Werror=format-security; do
  missing=$(grep '"command"' "$commands" 2>/dev/null | grep -c -v -- " $flag ")
  check "every compile command carries $flag" test -s "$commands" -a "$missing" -eq 0
done
if out=$("$here/check-hardening.sh" "${programs[@]/#/$root/}" 2>&1); then
  pass "the installed programs are hardened (PIE, full RELRO, stack protector, fortify)"
else
  fail "the installed programs are hardened (PIE, full RELRO, stack protector, fortify)" \
    "$(grep -v '^ok ' <<<"$out")"
fi

# --- 3. The Debian package ---------------------------------------------------------------
arch=$(dpkg --print-architecture)
deb=$build/slangquiz_${version}_${arch}.deb
rm -f -- "$deb"
if out=$(cd "$build" && cpack -G DEB 2>&1) && [ -f "$deb" ]; then
  pass "cpack -G DEB built ${deb##*/}"
else
  fail "cpack -G DEB built slangquiz_${version}_${arch}.deb" "$out"
fi

field() { dpkg-deb -f "$deb" "$1" 2>/dev/null; }
check "package field Package: slangquiz" test "$(field Package)" = slangquiz
check "package field Version: $version, the project's" test -n "$version" -a "$(field Version)" = "$version"
check "package field Section: games" test "$(field Section)" = games
check "package field Architecture: $arch" test "$(field Architecture)" = "$arch"
check "package field Maintainer is a placeholder on example.org ($(field Maintainer))" \
  grep -q '<[^@]*@example\.org>$' <<<"$(field Maintainer)"
depends=$(field Depends)
# Depends is a comma-separated list; each entry is one relation, maybe with alternatives.
has_depends() {
  tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ *$//; s/ *([^)]*)//g' | grep -qxF -- "$1"
}
# dpkg-shlibdeps names only the libraries a program takes symbols from directly; the Qt 6
# widget library brings the rest of Qt, the xcb platform plugin (in libqt6gui6) included.
for relation in libqt6widgets6 libc6 fonts-liberation2 qt6-translations-l10n; do
  check "Depends holds $relation" has_depends "$relation"
done
[ -n "$depends" ] && printf '     Depends: %s\n' "$depends"

unpacked=$work/deb
mkdir -p "$unpacked"
check "dpkg-deb unpacks the package" dpkg-deb -x "$deb" "$unpacked"
deb_files=$(dpkg-deb -c "$deb" 2>/dev/null | awk '$1 !~ /^d/ { print $6 }' | sed 's|^\./usr/||' | LC_ALL=C sort)
diff_out=$(diff <(printf '%s\n' "$deb_files") <(list_tree "$root"))
if [ -z "$diff_out" ]; then
  pass "the package holds exactly the staging tree's files, under /usr"
else
  fail "the package holds exactly the staging tree's files, under /usr (< package, > staging)" \
    "$diff_out"
fi
check "nothing in the package outside /usr" test -z "$(dpkg-deb -c "$deb" 2>/dev/null |
  awk '{ print $6 }' | grep -v '^\./$' | grep -v '^\./usr/')"
for f in "${programs[@]}"; do
  check "the packaged $f is stripped" grep -q ', stripped' <(file -b "$unpacked/usr/$f")
  check "the packaged $f finds every shared library" \
    test -n "$(ldd "$unpacked/usr/$f" 2>/dev/null)" -a -z "$(ldd "$unpacked/usr/$f" 2>&1 | grep 'not found')"
done
# lintian, as Debian's archive runs it on an upload.
if out=$("$here/check-lintian.sh" "$deb" "${known_lintian_warnings[@]}" 2>&1); then
  pass "lintian: no error, no warning beyond the known ones (${known_lintian_warnings[*]})"
  [ -n "$out" ] && printf '%s\n' "$out" | sed 's/^/       /'
else
  fail "lintian: no error, no warning beyond the known ones (${known_lintian_warnings[*]})" "$out"
fi
if [ "$(id -u)" -eq 0 ]; then
  check "apt-get resolves the package's dependencies (simulated install)" \
    apt-get install --simulate -q "$deb"
else
  skip "apt-get's simulated install: needs root to read the package lists"
fi

# --- 4. The launcher ---------------------------------------------------------------------
# A copy of the package's files in a directory with a blank in its name; the window program is
# replaced by a stub that records the directory it ran in and its arguments, and exits with a
# status chosen by the test.
tree="$work/install root"
mkdir -p "$tree"
cp -a "$unpacked/usr" "$tree/"
stub_log=$work/stub.log
rm -f "$tree/usr/games/slangquiz"
cat >"$tree/usr/games/slangquiz" <<'EOF'
#!/bin/sh
{ pwd -P; printf 'arg %s\n' "$@"; } >"$SLANGQUIZ_STUB_LOG"
exit "${SLANGQUIZ_STUB_STATUS:-0}"
EOF
chmod 755 "$tree/usr/games/slangquiz"
start=$tree/usr/games/slangquiz-start
bundled=$tree/usr/$bank

# run_launcher HOME XDG_DATA_HOME [ARG...]: an empty value leaves the variable unset. Runs
# from $work/cwd, so that a launcher that forgot to change directory is seen. It runs the
# launcher by its path, or by the command name in launch_as.
run_launcher() {
  local home=$1 xdg=$2
  shift 2
  rm -f "$stub_log"
  mkdir -p "$work/cwd"
  (
    cd "$work/cwd" || exit 99
    unset HOME XDG_DATA_HOME
    [ -n "$home" ] && export HOME="$home"
    [ -n "$xdg" ] && export XDG_DATA_HOME="$xdg"
    SLANGQUIZ_STUB_LOG=$stub_log exec "${launch_as:-$start}" "$@"
  )
}
ran_in() { [ -f "$stub_log" ] && [ "$(head -n 1 "$stub_log")" = "$(cd "$1" && pwd -P)" ]; }

home="$work/home * with blanks"
mkdir -p "$home"
data_dir=$home/.local/share/slangquiz

out=$(run_launcher "$home" "" 2>&1)
check "first start: makes \$HOME/.local/share/slangquiz" test -d "$data_dir"
check "first start: copies the bundled Data.txt there" cmp "$bundled" "$data_dir/Data.txt"
check "first start: leaves nothing beside it but its record of the bank" \
  test "$(list_tree "$data_dir" | tr "\n" " ")" = ".bundled-Data.txt Data.txt "
check "first start: runs the program in that directory" ran_in "$data_dir"
check "first start: nothing written to the directory it was started from" test -z "$(ls -A "$work/cwd")"
check "first start: the launcher prints nothing" test -z "$out"

printf 'the user own quiz\n' >"$data_dir/Data.txt"
run_launcher "$home" "" >/dev/null 2>&1
check "next start: keeps the user's own Data.txt" grep -qx 'the user own quiz' "$data_dir/Data.txt"
check "next start: runs the program in that directory" ran_in "$data_dir"

own=$work/own.txt
printf 'the user linked quiz\n' >"$own"
rm -f "$data_dir/Data.txt"
ln -s "$own" "$data_dir/Data.txt"
run_launcher "$home" "" >/dev/null 2>&1
check "a Data.txt symlink to the user's file is kept" test -L "$data_dir/Data.txt" -a "$(cat "$own")" = 'the user linked quiz'
rm -f "$data_dir/Data.txt"
run_launcher "$home" "" >/dev/null 2>&1
check "a deleted Data.txt is copied again" cmp "$bundled" "$data_dir/Data.txt"

# A newer package brings another bank: an untouched copy follows it, the user's edit stays.
printf 'a newer bank\n' >>"$bundled"
run_launcher "$home" "" >/dev/null 2>&1
check "a newer bundled bank replaces the untouched copy" cmp "$bundled" "$data_dir/Data.txt"
printf 'the user edit\n' >>"$data_dir/Data.txt"
cp "$data_dir/Data.txt" "$work/edited.txt"
printf 'a still newer bank\n' >>"$bundled"
run_launcher "$home" "" >/dev/null 2>&1
check "a newer bundled bank leaves a copy the user edited alone" \
  cmp "$work/edited.txt" "$data_dir/Data.txt"

xdg="$work/data home"
run_launcher "$home" "$xdg" >/dev/null 2>&1
check "XDG_DATA_HOME set: makes and copies into \$XDG_DATA_HOME/slangquiz" \
  cmp "$bundled" "$xdg/slangquiz/Data.txt"
check "XDG_DATA_HOME set: runs the program there" ran_in "$xdg/slangquiz"

rm -rf -- "$data_dir"
run_launcher "$home" "relative dir" >/dev/null 2>&1
check "a relative XDG_DATA_HOME is ignored for \$HOME/.local/share" ran_in "$data_dir"
check "a relative XDG_DATA_HOME makes no directory" test ! -e "$work/cwd/relative dir"

# shellcheck disable=SC2016 # a literal $HOME, which must arrive unexpanded
run_launcher "$home" "" "first arg" "" '$HOME' >/dev/null 2>&1
# shellcheck disable=SC2016
check "arguments reach the program unchanged" \
  test "$(tail -n +2 "$stub_log" 2>/dev/null)" = "$(printf 'arg %s\n' "first arg" "" '$HOME')"
SLANGQUIZ_STUB_STATUS=7 run_launcher "$home" "" >/dev/null 2>&1
status=$?
check "the program's exit status is the launcher's" test "$status" -eq 7

# As the desktop entry starts it: by name through PATH; and through a symlink elsewhere.
launch_as=slangquiz-start PATH="$tree/usr/games:$PATH" run_launcher "$home" "" >/dev/null 2>&1
check "started by name through PATH, it finds the program" ran_in "$data_dir"
mkdir -p "$work/links"
ln -s "$start" "$work/links/quiz"
rm -f "$stub_log"
(cd "$work/cwd" && HOME=$home SLANGQUIZ_STUB_LOG=$stub_log "$work/links/quiz") >/dev/null 2>&1
check "started through a symlink, it finds the program" ran_in "$data_dir"

out=$(run_launcher "" "" 2>&1)
status=$?
check "neither HOME nor XDG_DATA_HOME: refuses with status 1" test "$status" -eq 1
check "neither HOME nor XDG_DATA_HOME: says why on stderr" grep -q 'slangquiz-start:' <<<"$out"
check "neither HOME nor XDG_DATA_HOME: the program does not run" test ! -e "$stub_log"
check "neither HOME nor XDG_DATA_HOME: nothing made in the current directory" test -z "$(ls -A "$work/cwd")"

# A directory the user may not write to: the launcher stops before the program runs, since the
# program could not write its copy there. Root may write anywhere, so the launcher runs as the
# unprivileged user 65534: once with a home where it cannot make its directory, once with the
# directory already there (with a Data.txt) but not the user's.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  chmod 755 "$work"
  chmod -R a+rX "$tree"
  locked="$work/locked home"
  mkdir -p "$locked/.local/share"
  chmod 755 "$locked" "$locked/.local" "$locked/.local/share"
  taken="$work/taken home"
  mkdir -p "$taken/.local/share/slangquiz"
  cp "$bundled" "$taken/.local/share/slangquiz/Data.txt"
  chmod -R a+rX "$taken"
  # The stub must be able to leave its record, or a wrong start would go unseen.
  mkdir -p "$work/log for 65534"
  chmod 777 "$work/log for 65534"
  stub_log="$work/log for 65534/stub.log"
  for case in "locked:a home it cannot make its directory in" \
    "taken:a data directory it may not write to"; do
    what=${case#*:}
    home_dir="$work/${case%%:*} home"
    rm -f "$stub_log"
    out=$(cd / && HOME=$home_dir SLANGQUIZ_STUB_LOG=$stub_log \
      setpriv --reuid=65534 --regid=65534 --clear-groups "$start" 2>&1)
    status=$?
    check "$what: refuses with status 1" test "$status" -eq 1
    check "$what: the program does not run" test ! -e "$stub_log"
    check "$what: says why on stderr" grep -q '^slangquiz-start: ' <<<"$out"
  done
else
  skip "unwritable directories: need root and setpriv to run the launcher as another user"
fi

# The real program from the package, through the real launcher: it must come up (its Info
# dialog waits for the player) rather than exit at once over a missing library or plugin.
real_home="$work/real home"
mkdir -p "$real_home" "$work/runtime"
chmod 700 "$work/runtime"
(cd "$work/cwd" && HOME=$real_home XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=offscreen \
  timeout 3 "$unpacked/usr/games/slangquiz-start" >"$work/real.log" 2>&1)
status=$?
check "the packaged program starts through the launcher and keeps running (offscreen, 3 s)" \
  test "$status" -eq 124
[ "$status" -eq 124 ] || sed 's/^/       /' "$work/real.log"

echo
if [ "$failures" -eq 0 ]; then
  echo "check-package: every check passed"
else
  echo "check-package: $failures check(s) failed"
  exit 1
fi
