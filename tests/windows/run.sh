#!/bin/bash
# The Windows stage: cross-builds the `windows` preset, then runs its tests under wine64 in a Wine
# prefix made for this run in a temporary folder. Every wine call has a time limit, and the prefix's
# wineserver is ended on the way out, so the stage leaves no process behind.
#   tests/windows/run.sh            build and test
#   JOBS=N tests/windows/run.sh     build with N jobs (default 6)
set -euo pipefail
cd "$(dirname "$0")/../.."

# As root, the stage runs in a mount namespace of its own, where a small tmpfs stands for a disk
# that fills up (the end-to-end run of a full disk; without it that run is left out). Wine's server
# opens the files, so it must start inside the namespace too.
if [ -z "${WINDOWS_STAGE_MOUNTS:-}" ] && [ "$(id -u)" = 0 ] &&
   unshare -m --propagation private true 2>/dev/null; then
  WINDOWS_STAGE_MOUNTS=private exec unshare -m --propagation private "$0" "$@"
fi

missing=()
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake ctest Xvfb xdotool \
            zip g++; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
WINE64=$(command -v wine64 || true)
[ -n "$WINE64" ] || { [ -x /usr/lib/wine/wine64 ] && WINE64=/usr/lib/wine/wine64; } || true
[ -n "$WINE64" ] || missing+=(wine64)
WINESERVER=$(command -v wineserver || true)
[ -n "$WINESERVER" ] || { [ -x /usr/lib/wine/wineserver ] && WINESERVER=/usr/lib/wine/wineserver; } || true
[ -n "$WINESERVER" ] || missing+=(wineserver)
if [ ${#missing[@]} -gt 0 ]; then
  echo "windows stage: missing ${missing[*]}" >&2
  echo "  apt-get install g++-mingw-w64-x86-64 mingw-w64-tools wine64 fonts-wine xvfb xdotool zip" >&2
  exit 1
fi
export WINE64 WINESERVER

work=$(mktemp -d -t slangquiz-windows.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
xvfb=
finish() {
  status=$?
  timeout 30 "$WINESERVER" -k 2>/dev/null || true
  timeout 30 "$WINESERVER" -w 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  mountpoint -q "$work/small-disk" 2>/dev/null && umount "$work/small-disk"
  rm -rf "$work"
  exit $status
}
trap finish EXIT INT TERM

if [ "${WINDOWS_STAGE_MOUNTS:-}" = private ]; then
  mkdir "$work/small-disk"
  mount -t tmpfs -o size=64k tmpfs "$work/small-disk"
  export E2E_SMALL_DISK=$work/small-disk
fi

started=$(date +%s.%N)
elapsed() { awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

mkdir -p "$WINEPREFIX"
echo "windows stage: making a Wine prefix"
timeout -k 5 180 "$WINE64" wineboot -i >"$work/wineboot.log" 2>&1 || {
  cat "$work/wineboot.log" >&2; echo "windows stage: wineboot failed or timed out" >&2; exit 1; }
# Wine's own fonts (Marlett for the caption buttons, MS Sans Serif), which this Wine does not find
# in its data folder by itself; MS Sans Serif in its Cyrillic face, as on a Russian system. Every
# program runs in a 1024x768 virtual desktop, where Wine draws the frames and caption bars, and a
# crash ends the program instead of opening a dialog that would wait.
cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
cat >"$work/stage.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts]
"MS Sans Serif"="sserifer.fon"

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Fonts]
"MS Sans Serif"="sserifer.fon"
REG
timeout -k 5 60 "$WINE64" regedit /S "$(cd "$work" && "$WINE64" winepath -w stage.reg 2>/dev/null)" \
  >/dev/null 2>&1 || { echo "windows stage: regedit failed" >&2; exit 1; }
timeout 30 "$WINESERVER" -w || true
echo "windows stage: prefix ready after $(elapsed) s"

# The display: a private Xvfb, ended on the way out.
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp -noreset 9>"$work/display" \
  >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "windows stage: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")

cmake --preset windows >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
cmake --build --preset windows -j"${JOBS:-6}"
echo "windows stage: built after $(elapsed) s"

ctest --preset windows -j"${JOBS:-6}"
echo "windows stage: engine tests passed after $(elapsed) s"

# The tool's own tests, which drive the real executable, built for Linux and pointed at
# slangquiz-file.exe under Wine: the same files must give the same results as the Linux tool.
# Left out: a Unix terminal's escape sequences, /dev/full, and the cases that compare the text
# of a Linux errno (Windows has its own texts for the same codes; the exit statuses are checked).
tool_sources=()
for name in ToolRunner PackUnpackTest CheckTest CueCheckTest PlayTest DifferentialTest \
            CommandLineTest SourceErrorTest AuthorMistakeTest LimitsTest PredictionTest; do
  [ -f "tests/tool/$name.cpp" ] && tool_sources+=("tests/tool/$name.cpp")
done
cat >"$work/slangquiz-file" <<WRAP
#!/bin/sh
exec "$PWD/tests/windows/wine-run.sh" "$PWD/build/windows/slangquiz-file.exe" "\$@"
WRAP
chmod +x "$work/slangquiz-file"
g++ -std=c++20 -O1 -o "$work/tool_tests" "${tool_sources[@]}" -Itests \
  -DSLANGQUIZ_FILE="\"$work/slangquiz-file\"" -DTOOL_DATA_DIR="\"$PWD/tests/data/tool\"" \
  -lgmock -lgtest_main -lgtest -pthread
echo "windows stage: tool tests built after $(elapsed) s"
# Under Wine on a loaded machine the differential test has failed about once in ten runs (a play
# that went on to the answer cap with no error screen seen), never twice in a row and never on
# Linux; the cause is not found yet. A test that fails is run once more, its name printed; one that
# fails again fails the stage.
tool_filter='-Play.TerminalKeysInsideEscapeSequencesAreIgnored:CommandLineFullStandardOutput.*:Cases/CommandLine.ExitStatusAndMessage/CheckMissingFile:Cases/CommandLine.ExitStatusAndMessage/CheckDirectory:Cases/CommandLine.ExitStatusAndMessage/PackUnwritableOutput'
if ! LC_ALL=C timeout -k 5 600 "$work/tool_tests" --gtest_brief=1 --gtest_filter="$tool_filter" |
  tee "$work/tool_tests.log"; then
  failed=$(sed -n 's/^\[  FAILED  \] \([^ ]*\) (.*/\1/p' "$work/tool_tests.log" | sort -u | paste -sd: -)
  [ -n "$failed" ] || exit 1
  echo "windows stage: failed under Wine, run once more: $failed"
  LC_ALL=C timeout -k 5 600 "$work/tool_tests" --gtest_brief=1 --gtest_filter="$failed"
fi
echo "windows stage: tool tests under Wine passed after $(elapsed) s"

tests/windows/e2e.sh "$PWD/build/windows" "$PWD/tests/data/e2e"
echo "windows stage: end-to-end runs passed after $(elapsed) s"

# The zip for Windows users: the two programs, the bundled questions, the how-to.
zipdir=$work/zip/slangquiz
mkdir -p "$zipdir"
cp build/windows/slangquiz.exe build/windows/slangquiz-file.exe packaging/windows/README.txt "$zipdir/"
root=$PWD
(cd "$zipdir" && "$root/tests/windows/wine-run.sh" slangquiz-file.exe pack "$root/res/questions.txt" \
  -o Data.txt >/dev/null 2>&1)
rm -f build/windows/slangquiz-windows.zip
(cd "$work/zip" && zip -q -9 -X -r "$root/build/windows/slangquiz-windows.zip" slangquiz)
echo "windows stage: sizes (bytes): slangquiz.exe $(stat -c %s build/windows/slangquiz.exe)," \
  "slangquiz-file.exe $(stat -c %s build/windows/slangquiz-file.exe)," \
  "zip $(stat -c %s build/windows/slangquiz-windows.zip) (build/windows/slangquiz-windows.zip)"

# Start-up: 7 pairs of runs, slangquiz.exe and the minimal dialog program in turn so that both see
# the same machine state, each until its first window is on the screen; the medians and the median
# of the pairs' ratios. Goal: at most 2.30. The program makes its four windows, with their fonts,
# controls and the About box's picture, before the Info dialog comes up, where the minimal program
# makes one; under Wine that measured 1.85 to 2.14, and a slower start-up shows above 2.30.
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
watch=build/windows/tests/windows/startwatch.exe
program_w=$("$WINE64" winepath -w "$PWD/build/windows/slangquiz.exe" 2>/dev/null)
minimal_w=$("$WINE64" winepath -w "$PWD/build/windows/tests/windows/minimal.exe" 2>/dev/null)
: >"$work/startup.txt"
for _ in 1 2 3 4 5 6 7; do
  p=$(tests/windows/wine-run.sh "$watch" "Инфо" "$program_w" 2>/dev/null)
  m=$(tests/windows/wine-run.sh "$watch" "Инфо" "$minimal_w" 2>/dev/null)
  echo "$p $m" >>"$work/startup.txt"
done
program_ms=$(cut -d' ' -f1 "$work/startup.txt" | median)
minimal_ms=$(cut -d' ' -f2 "$work/startup.txt" | median)
ratio=$(awk '{ printf "%.3f\n", $1 / $2 }' "$work/startup.txt" | median)
echo "windows stage: start-up to the Info dialog: slangquiz.exe $program_ms ms," \
  "minimal dialog program $minimal_ms ms, ratio (median of pairs) $ratio" \
  "(goal at most 2.30: $(awk -v r="$ratio" 'BEGIN { print (r <= 2.30 ? "met" : "NOT MET") }'))"
echo "windows stage: done in $(elapsed) s"
