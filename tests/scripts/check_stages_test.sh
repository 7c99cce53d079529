#!/usr/bin/env bash
# ./check's stages, with the set-up, the builds, ctest and the package check replaced by stubs:
# every stage runs whatever the others gave, the report names each, and the status says whether
# any failed.
#   check_stages_test.sh SOURCE_DIR
source "$(dirname "$0")/testlib.sh"
source_dir=$1

# A tree with the real ./check and stage runner. The stubs note their calls; FAIL_BUILD names a
# preset whose build fails, FAIL_CTEST a test preset whose run fails, FAIL_PACKAGE=1 fails the
# package check, FAIL_WINDOWS=1 the Windows stage.
tree=$scratch/tree
mkdir -p "$tree/scripts" "$tree/packaging" "$tree/tests/windows" "$scratch/bin"
cp "$source_dir/check" "$tree/check"
cp "$source_dir/scripts/stages.sh" "$tree/scripts/stages.sh"
log=$scratch/log
cat >"$tree/scripts/setup.sh" <<'STUB'
slangquiz_setup() { echo "setup $*" >>"$CHECK_TEST_LOG"; }
slangquiz_build() {
  echo "build $1" >>"$CHECK_TEST_LOG"
  [ "$1" != "${FAIL_BUILD:-}" ]
}
slangquiz_jobs() { echo 1; }
STUB
cat >"$tree/packaging/check-package.sh" <<'STUB'
#!/bin/sh
echo "check-package $*" >>"$CHECK_TEST_LOG"
[ -z "${FAIL_PACKAGE:-}" ]
STUB
cat >"$scratch/bin/ctest" <<'STUB'
#!/bin/sh
echo "ctest $* ASAN_OPTIONS=${ASAN_OPTIONS:-}" >>"$CHECK_TEST_LOG"
case " $* " in *" --preset ${FAIL_CTEST:-none} "*) exit 8 ;; esac
STUB
cat >"$tree/tests/windows/run.sh" <<'STUB'
#!/bin/sh
echo "windows JOBS=$JOBS" >>"$CHECK_TEST_LOG"
[ -z "${FAIL_WINDOWS:-}" ]
STUB
chmod +x "$tree/packaging/check-package.sh" "$scratch/bin/ctest" "$tree/tests/windows/run.sh"

# run_check [VAR=VALUE...]: sets status, out and calls.
run_check() {
  rm -f "$log"
  out=$(env -u ASAN_OPTIONS "$@" CHECK_TEST_LOG="$log" PATH="$scratch/bin:$PATH" "$tree/check" 2>&1)
  status=$?
  calls=$(cat "$log" 2>/dev/null)
}
report() { sed -n '/^=== stages$/,$p' <<<"$out" | tail -n +2; }
# The stage lines of the report, without the times: "NAME passed" or "NAME FAILED, status N".
stage_lines() { report | sed -n 's/ *(.*s)$//p' | tr -s ' '; }

run_check
expect "all passing: status 0" test "$status" -eq 0
expect "all passing: sets up for testing" contains "$calls" '^setup test$'
expect "all passing: the tests run with leak detection" \
  contains "$calls" '^ctest --preset dev -j 1 ASAN_OPTIONS=detect_leaks=1$'
expect "all passing: the package check runs on the play build" \
  contains "$calls" '^check-package build/play$'
expect "all passing: the fuzz corpora are replayed" contains "$calls" '^ctest --preset fuzz'
expect "all passing: the Windows stage runs with the jobs" contains "$calls" '^windows JOBS=1$'
expect "all passing: one report line per stage" \
  test "$(stage_lines)" = $'tests passed\npackage passed\nfuzz passed\nwindows passed'
expect "all passing: the last line counts the stages" test "$(tail -n 1 <<<"$out")" = "4 passed, 0 failed"

# One failing stage at a time: the others still run, and the report and status say which.
for case in "tests|FAIL_CTEST=dev|status 8" "tests|FAIL_BUILD=dev|status 1" \
  "package|FAIL_BUILD=play|status 1" "package|FAIL_PACKAGE=1|status 1" \
  "fuzz|FAIL_CTEST=fuzz|status 8" "windows|FAIL_WINDOWS=1|status 1"; do
  IFS='|' read -r failing setting why <<<"$case"
  run_check "$setting"
  expect "$setting: status 1" test "$status" -eq 1
  expect "$setting: the $failing stage is reported failed ($why)" \
    contains "$(stage_lines)" "^$failing FAILED, $why$"
  expect "$setting: the other three are reported passed" \
    test "$(stage_lines | grep -c ' passed$')" -eq 3
  expect "$setting: every stage ran" \
    test "$(grep -c -E '^(build|windows) ' <<<"$calls")" -eq 4
  expect "$setting: the last line counts the stages" \
    test "$(tail -n 1 <<<"$out")" = "3 passed, 1 failed"
done

run_check FAIL_CTEST=dev FAIL_PACKAGE=1
expect "two failing: the last line counts them" test "$(tail -n 1 <<<"$out")" = "2 passed, 2 failed"

# A leak setting of the caller's own is kept.
rm -f "$log"
ASAN_OPTIONS=detect_leaks=0 CHECK_TEST_LOG="$log" PATH="$scratch/bin:$PATH" "$tree/check" >/dev/null 2>&1
expect "ASAN_OPTIONS given by the caller reaches the tests" \
  contains "$(cat "$log")" '^ctest --preset dev -j 1 ASAN_OPTIONS=detect_leaks=0$'

finish
