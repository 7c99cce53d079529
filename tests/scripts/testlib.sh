# Sourced by the script tests: a scratch directory removed at exit, and assertions that note a
# failure and go on, so one run shows every failing case. End a test with `finish`.
set -uo pipefail
scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
failures=0

# expect WHAT COMMAND...: COMMAND must succeed.
expect() {
  local what=$1
  shift
  if "$@"; then printf 'ok   %s\n' "$what"; else printf 'FAIL %s\n' "$what"; failures=$((failures + 1)); fi
}
# contains TEXT PATTERN: TEXT holds a line matching the extended regular expression.
contains() { grep -Eq -- "$2" <<<"$1"; }
finish() {
  [ "$failures" -eq 0 ] && return 0
  echo "$failures check(s) failed"
  exit 1
}
