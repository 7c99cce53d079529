# Sourced by ./check: runs named stages one after another, whatever the earlier ones gave, and
# reports them.
#
#   stage NAME COMMAND...   runs COMMAND, noting whether it succeeded
#   stages_report           one line per stage, then "N passed, N failed"; returns 1 if any failed

slangquiz_stage_names=()
slangquiz_stage_results=()

stage() {
  local name=$1 start status
  shift
  echo "=== stage $name"
  start=$SECONDS
  "$@"
  status=$?
  slangquiz_stage_names+=("$name")
  if [ "$status" -eq 0 ]; then
    slangquiz_stage_results+=("passed ($((SECONDS - start)) s)")
  else
    slangquiz_stage_results+=("FAILED, status $status ($((SECONDS - start)) s)")
  fi
  return 0
}

stages_report() {
  local i passed=0 failed=0
  echo
  echo "=== stages"
  for i in "${!slangquiz_stage_names[@]}"; do
    printf '%-10s %s\n' "${slangquiz_stage_names[$i]}" "${slangquiz_stage_results[$i]}"
    case ${slangquiz_stage_results[$i]} in
      passed*) passed=$((passed + 1)) ;;
      *) failed=$((failed + 1)) ;;
    esac
  done
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
