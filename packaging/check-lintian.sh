#!/usr/bin/env bash
# Usage: packaging/check-lintian.sh DEB [KNOWN_WARNING...]
#
# Runs lintian on a binary package as Debian's archive would on an upload, and passes when it
# reports no error and no warning beyond the KNOWN_WARNING tags given. Prints every error and
# warning lintian gave, the known ones marked as such; informational tags are not shown.
# Exit status: 0 passed, 1 failed, 2 wrong arguments or no lintian.
set -uo pipefail

if [ $# -lt 1 ] || [ ! -f "$1" ]; then
  echo "usage: $0 DEB [KNOWN_WARNING...]" >&2
  exit 2
fi
deb=$1
shift
if ! command -v lintian >/dev/null; then
  echo "check-lintian: lintian is not installed (apt-get install lintian)" >&2
  exit 2
fi

# The tag lines decide. lintian's own status is non-zero on an error tag, and also when it could
# not check the file at all, which no tag line then shows.
report=$(lintian --tag-display-limit 0 "$deb" 2>&1)
status=$?
report=$(grep -v 'running with root privileges' <<<"$report")
bad=0
if [ "$status" -ne 0 ] && ! grep -q '^E: ' <<<"$report"; then
  echo "lintian failed (status $status) without an error tag:"
  sed 's/^/  /' <<<"$report"
  exit 1
fi
while IFS= read -r line; do
  # E: PACKAGE: TAG [DETAILS]
  kind=${line%%:*}
  tag=$(awk '{ print $3 }' <<<"$line")
  case $kind in
    E) echo "error:   $line"; bad=1 ;;
    W)
      if printf '%s\n' "$@" | grep -qxF -- "$tag"; then
        echo "known:   $line"
      else
        echo "warning: $line"
        bad=1
      fi
      ;;
  esac
done <<<"$report"
exit "$bad"
