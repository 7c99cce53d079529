#!/usr/bin/env bash
# packaging/check-lintian.sh on small packages: lintian's errors fail, so does a warning that is
# not among the known ones, a known warning does not, and a file lintian cannot read fails.
#   lintian_test.sh SOURCE_DIR
source "$(dirname "$0")/testlib.sh"
check=$1/packaging/check-lintian.sh

# A package with a copyright file and a changelog and nothing else: lintian's one complaint is
# the warning empty-binary-package. Without its copyright file it also draws the error
# no-copyright-file.
make_deb() {
  local name=$1 with_copyright=$2 root=$scratch/$1
  mkdir -p "$root/DEBIAN" "$root/usr/share/doc/demo"
  printf '%s\n' 'Package: demo' 'Version: 1.0' 'Architecture: all' \
    'Maintainer: Demo maintainers <demo@example.org>' 'Section: misc' 'Priority: optional' \
    'Description: demonstration package for a test' \
    ' A package holding nothing but its copyright file and its changelog, made' \
    ' to test a check of what lintian reports.' >"$root/DEBIAN/control"
  if [ "$with_copyright" = yes ]; then
    printf '%s\n' 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
      '' 'Files: *' 'Copyright: 2026 Demo authors' 'License: Expat' '' 'License: Expat' \
      ' Permission is hereby granted, free of charge, to any person obtaining a copy.' \
      >"$root/usr/share/doc/demo/copyright"
  fi
  printf '%s\n' 'demo (1.0) unstable; urgency=medium' '' '  * First release.' '' \
    ' -- Demo maintainers <demo@example.org>  Tue, 22 Dec 2026 12:00:00 +0000' |
    gzip -9n >"$root/usr/share/doc/demo/changelog.gz"
  dpkg-deb --root-owner-group --build "$root" "$scratch/$name.deb" >/dev/null
}
make_deb clean yes
make_deb no_copyright no
echo 'not a package' >"$scratch/broken.deb"

# Each case: the package, the known warnings, the status, a line the output must hold.
cases=(
  "clean|empty-binary-package|0|^known: +W: demo: empty-binary-package"
  "clean||1|^warning: +W: demo: empty-binary-package"
  "clean|some-other-tag|1|^warning: +W: demo: empty-binary-package"
  "no_copyright|empty-binary-package|1|^error: +E: demo: no-copyright-file"
  "broken|empty-binary-package|1|^lintian failed"
)
for case in "${cases[@]}"; do
  IFS='|' read -r deb known want line <<<"$case"
  # shellcheck disable=SC2086 # known holds tags or nothing
  out=$("$check" "$scratch/$deb.deb" $known 2>&1)
  status=$?
  what="$deb.deb, known warnings: ${known:-none}"
  expect "$what: status $want" test "$status" -eq "$want"
  expect "$what: reports '$line'" contains "$out" "$line"
done
"$check" >/dev/null 2>&1
expect "no argument: status 2" test $? -eq 2

finish
