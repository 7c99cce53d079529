#!/bin/bash
# The Windows stage: cross-builds the `windows` preset, then runs its tests under wine64 in a Wine
# prefix made for this run in a temporary folder. Every wine call has a time limit, and the prefix's
# wineserver is ended on the way out, so the stage leaves no process behind.
#   tests/windows/run.sh            build and test
#   JOBS=N tests/windows/run.sh     build with N jobs (default 6)
set -euo pipefail
cd "$(dirname "$0")/../.."

missing=()
for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake ctest; do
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
  echo "  apt-get install g++-mingw-w64-x86-64 mingw-w64-tools wine64 fonts-wine" >&2
  exit 1
fi
export WINE64 WINESERVER

work=$(mktemp -d -t slangquiz-windows.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
finish() {
  status=$?
  timeout 30 "$WINESERVER" -k 2>/dev/null || true
  timeout 30 "$WINESERVER" -w 2>/dev/null || true
  rm -rf "$work"
  exit $status
}
trap finish EXIT INT TERM

started=$(date +%s.%N)
elapsed() { awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }'; }

mkdir -p "$WINEPREFIX"
echo "windows stage: making a Wine prefix"
timeout -k 5 180 "$WINE64" wineboot -i >"$work/wineboot.log" 2>&1 || {
  cat "$work/wineboot.log" >&2; echo "windows stage: wineboot failed or timed out" >&2; exit 1; }
echo "windows stage: prefix ready after $(elapsed) s"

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
            CommandLineTest SourceErrorTest; do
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
LC_ALL=C timeout -k 5 600 "$work/tool_tests" --gtest_brief=1 \
  --gtest_filter='-Play.TerminalKeysInsideEscapeSequencesAreIgnored:CommandLineFullStandardOutput.*:Cases/CommandLine.ExitStatusAndMessage/CheckMissingFile:Cases/CommandLine.ExitStatusAndMessage/CheckDirectory:Cases/CommandLine.ExitStatusAndMessage/PackUnwritableOutput'
echo "windows stage: tool tests under Wine passed after $(elapsed) s"
