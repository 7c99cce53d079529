#!/usr/bin/env bash
# ./run, with the set-up, the build and the window program replaced by stubs: what it plays,
# where, what it leaves behind, and what it refuses before it builds.
#   run_test.sh SOURCE_DIR
source "$(dirname "$0")/testlib.sh"
source_dir=$1

# A tree with the real ./run; setup.sh's functions only note their calls, and the "build"
# leaves a bundled bank and a program that records where it ran, what it read, and then writes
# its temporary copy and exits with STUB_STATUS.
tree=$scratch/tree
mkdir -p "$tree/scripts"
cp "$source_dir/run" "$tree/run"
log=$scratch/log
cat >"$tree/scripts/setup.sh" <<'STUB'
slangquiz_setup() { echo "setup $*" >>"$RUN_TEST_LOG"; }
slangquiz_build() {
  echo "build $*" >>"$RUN_TEST_LOG"
  mkdir -p build/play/src/ui build/play/res
  echo 'the bundled bank' >build/play/res/Data.txt
  cat >build/play/src/ui/slangquiz <<'PROGRAM'
#!/bin/sh
{ echo "cwd $(pwd -P)"; echo "read $(cat Data.txt)"; } >>"$RUN_TEST_LOG"
echo copy >Data_Decoder.txt
exit "${STUB_STATUS:-0}"
PROGRAM
  chmod +x build/play/src/ui/slangquiz
}
slangquiz_jobs() { echo 1; }
STUB

# play ARG...: runs ./run with a display; sets status, out (stderr and stdout) and the log.
play() {
  rm -f "$log"
  out=$(cd "$scratch" && DISPLAY=:99 RUN_TEST_LOG=$log "$tree/run" "$@" 2>&1)
  status=$?
  played=$(cat "$log" 2>/dev/null)
}
# The directories ./run made for playing, left behind.
leftovers() { find "$tree/build/play" -maxdepth 1 -name 'quiz.*' 2>/dev/null; }

play
expect "no argument: sets up for playing only, builds the play preset" \
  test "$(grep -E '^(setup|build)' <<<"$played")" = $'setup play\nbuild play'
expect "no argument: plays the bundled bank" contains "$played" '^read the bundled bank$'
expect "no argument: plays in a private folder under build/play" \
  contains "$played" "^cwd $(cd "$tree" && pwd -P)/build/play/quiz\.[^/]+$"
expect "no argument: the private folder is gone afterwards" test -z "$(leftovers)"

mine="$scratch/my quizzes"
mkdir -p "$mine"
echo 'my own quiz' >"$mine/Data.txt"
cp "$mine/Data.txt" "$scratch/original"
# Relative names are taken from where ./run is started ($scratch), not from the checkout.
for arg in "$mine" "$mine/" "$mine/Data.txt" "my quizzes"; do
  play "$arg"
  expect "./run '${arg#"$scratch/"}': plays that Data.txt" contains "$played" '^read my own quiz$'
  expect "./run '${arg#"$scratch/"}': leaves the file unchanged" cmp -s "$mine/Data.txt" "$scratch/original"
  expect "./run '${arg#"$scratch/"}': leaves nothing beside it" test "$(ls -A "$mine")" = Data.txt
  expect "./run '${arg#"$scratch/"}': not played in the user's folder" \
    test -z "$(grep -F "cwd $(cd "$mine" && pwd -P)" <<<"$played")"
done

echo 'another quiz' >"$mine/other name.txt"
play "$mine/other name.txt"
expect "a file of another name is played as Data.txt" contains "$played" '^read another quiz$'

STUB_STATUS=3 play
expect "the program's exit status is ./run's" test "$status" -eq 3
expect "the private folder is gone after a failed run too" test -z "$(leftovers)"

# Refusals: before any set-up or build, with a message and status 2 (1 for no display).
mkdir -p "$scratch/empty"
for case in "2|no readable Data.txt there|$scratch/empty" "2|no readable Data.txt there|$scratch/missing" \
  "2|usage|$mine|$mine"; do
  IFS='|' read -r want message args <<<"$case"
  IFS='|' read -r -a args <<<"${case#*|*|}"
  play "${args[@]}"
  what="./run ${args[*]#"$scratch/"}"
  expect "$what: refused with status $want" test "$status" -eq "$want"
  expect "$what: says '$message'" contains "$out" "$message"
  expect "$what: nothing set up, built or played" test -z "$played"
done

rm -f "$log"
out=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY RUN_TEST_LOG=$log "$tree/run" 2>&1)
status=$?
expect "no display: refused with status 1" test "$status" -eq 1
expect "no display: says so" contains "$out" '^No display'
expect "no display: says it before any set-up or build" test ! -e "$log"

finish
