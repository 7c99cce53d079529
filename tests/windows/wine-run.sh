#!/bin/sh
# Runs one Windows program under wine64 with a time limit, so that a hang fails instead of
# stalling. WINEPREFIX must name a prefix already made (tests/windows/run.sh makes one per run).
# WINE_TIMEOUT: seconds (default 120).
if [ -z "$WINEPREFIX" ] || [ ! -d "$WINEPREFIX" ]; then
  echo "wine-run.sh: WINEPREFIX must name an existing Wine prefix" >&2
  exit 2
fi
WINE=${WINE64:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
export WINEDEBUG=${WINEDEBUG:--all}
exec timeout -k 5 "${WINE_TIMEOUT:-120}" "$WINE" "$@"
