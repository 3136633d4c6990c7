#!/usr/bin/env bash
# Runs a build's CTest tests, JOBS at a time, and prints one line per test program (its tests
# passed, their summed time) and a summary line. A failing test's whole output follows, then
# ctest's list of the failed tests. VERBOSE=1 also shows ctest's own output as it runs. The
# whole log stays in BUILD_DIR/Testing/run_tests.log.
#   scripts/run_tests.sh BUILD_DIR [JOBS]
set -euo pipefail

build=$1
jobs=${2:-$(nproc)}
log=$build/Testing/run_tests.log
programs=$build/Testing/run_tests.programs
mkdir -p "$build/Testing"

# "number<TAB>program" for every test: a GoogleTest program by its file name, the tests that
# run the command or a script together.
list_programs() {
  ctest --test-dir "$build" -N -V | awk '
    match($0, /^[0-9]+: Test command: /) {
      number = substr($0, 1, index($0, ":") - 1)
      program = "commands and scripts"
      if ($0 ~ /--gtest_filter=/) {
        count = split(substr($0, RLENGTH + 1), words, " ")
        count = split(words[1], parts, "/")
        program = parts[count]
      }
      print number "\t" program
    }'
}

run_ctest() {
  local command=(ctest --test-dir "$build" --output-on-failure -j "$jobs")
  if [[ "${VERBOSE:-0}" == 1 ]]; then
    "${command[@]}" 2>&1 | tee "$log"
  else
    "${command[@]}" > "$log" 2>&1
  fi
}

# The awk that reads ctest's result lines ("  3/40 Test  #7: name .....   Passed    0.02 sec").
# shellcheck disable=SC2016
read_result='
  function result_line() { return $0 ~ /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / }
  function test_number() { s = substr($0, index($0, "#") + 1); return substr(s, 1, index(s, ":") - 1) }
  function test_name() { s = substr($0, index($0, ": ") + 2); return substr(s, 1, index(s, " ") - 1) }
  function outcome() {
    if ($0 ~ / Passed +[0-9.]+ sec$/) return "passed"
    if ($0 ~ /Skipped|Disabled/) return "skipped"
    return "failed"
  }
  function seconds() { return match($0, /[0-9.]+ sec$/) ? substr($0, RSTART, RLENGTH - 4) + 0 : 0 }
  function verdict() {
    s = $0
    sub(/^[^#]*#[0-9]+: [^ ]+ \.*/, "", s)
    sub(/ +[0-9.]+ sec$/, "", s)
    sub(/^\*+/, "", s)
    return s
  }
'

# One line per program, in the order the tests are declared, then the summary; the number of
# failed tests is the exit code's reason.
print_suites() {
  awk -F'\t' -v wall="$1" -v jobs="$jobs" "$read_result"'
    FILENAME == ARGV[1] {
      program[$1] = $2
      if (!($2 in seen)) { seen[$2] = 1; order[++programs] = $2 }
      next
    }
    result_line() {
      p = program[test_number()]
      if (p == "") p = "commands and scripts"
      count[p, outcome()]++
      spent[p] += seconds()
      total[outcome()]++
    }
    END {
      for (i = 1; i <= programs; ++i) {
        p = order[i]
        extra = ""
        if (count[p, "skipped"]) extra = extra sprintf(", %d skipped", count[p, "skipped"])
        if (count[p, "failed"]) extra = extra sprintf(", %d FAILED", count[p, "failed"])
        printf "  %-32s %5d passed  %7.1f s%s\n", p, count[p, "passed"], spent[p], extra
      }
      all = total["passed"] + total["skipped"] + total["failed"]
      summary = total["failed"] ? sprintf("%d FAILED", total["failed"]) : "all passed"
      if (total["skipped"]) summary = summary sprintf(", %d skipped", total["skipped"])
      printf "ctest: %d tests in %d programs, %s, in %.1f s (%d at a time)\n", all, programs, summary, wall, jobs
    }' "$programs" "$log"
}

# Every failing test with the output ctest kept of it, then ctest's list of them.
print_failures() {
  awk "$read_result"'
    /^[0-9]+% tests passed/ { exit }
    result_line() {
      showing = outcome() == "failed"
      if (showing) printf "\n---- %s: %s\n", test_name(), verdict()
      next
    }
    /^ +Start +[0-9]+: / { next }
    showing { print }' "$log"
  echo
  sed -n '/^The following tests FAILED:/,$p' "$log"
}

list_programs > "$programs"
started=$EPOCHREALTIME
status=0
run_ctest || status=$?
print_suites "$(awk -v from="$started" -v to="$EPOCHREALTIME" 'BEGIN { print to - from }')"
if ((status != 0)); then
  if [[ "${VERBOSE:-0}" != 1 ]]; then print_failures; fi
  echo "ctest failed (exit code $status); its whole output is in $log"
  exit "$status"
fi
