#!/usr/bin/env bash
# scripts/run_tests.sh on a small CTest project of its own: a fake GoogleTest program whose
# tests pass, fail or crash by their names, and two plain command tests. The summary must give
# each program its own line with the right counts, show the output of failing tests and only
# theirs, and fail the run; with every test passing it must say so and succeed.
#   tests/scripts/run_tests_test.sh RUN_TESTS_SH
set -euo pipefail

run_tests=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A project whose tests are named after what they do; FAILING=0 leaves the failing ones out.
make_project() {
  local dir=$1 failing=$2
  mkdir -p "$dir"
  cat > "$dir/mine_tests" <<'EOF'
#!/bin/sh
case "$1" in
  *Breaks*) echo "output of the broken test: expected 2 pieces, got 3"; exit 1 ;;
  *Crashes*) kill -SEGV $$ ;;
  *) echo "output of a passing test"; exit 0 ;;
esac
EOF
  chmod +x "$dir/mine_tests"
  cat > "$dir/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.20)
project(run_tests_fixture LANGUAGES NONE)
enable_testing()
set(names Mine.Digs Mine.Sells Mine.Carries)
if($failing)
  list(APPEND names Mine.Breaks Mine.Crashes)
endif()
foreach(name \${names})
  add_test(NAME \${name} COMMAND \${CMAKE_SOURCE_DIR}/mine_tests --gtest_filter=\${name})
endforeach()
add_test(NAME command_says_hello COMMAND echo hello)
set_tests_properties(command_says_hello PROPERTIES PASS_REGULAR_EXPRESSION hello)
add_test(NAME command_skips COMMAND sh -c "exit 77")
set_tests_properties(command_skips PROPERTIES SKIP_RETURN_CODE 77)
EOF
  cmake -S "$dir" -B "$dir/build" > /dev/null
}

problems=()
expect() {  # description, then a command that must succeed
  local description=$1
  shift
  "$@" || problems+=("$description")
}
has() { grep -q -E -- "$2" <<<"$1"; }
lacks() { ! grep -q -E -- "$2" <<<"$1"; }

make_project "$work/failing" 1
status=0
output=$(env -u VERBOSE "$run_tests" "$work/failing/build" 2 2>&1) || status=$?
expect "a failing run exits non-zero (it gave $status)" test "$status" != 0
expect "mine_tests has its own line: 3 passed, 2 failed" has "$output" '^  mine_tests +3 passed .*, 2 FAILED$'
expect "the command tests share a line: 1 passed, 1 skipped" \
  has "$output" '^  commands and scripts +1 passed .*, 1 skipped$'
expect "the summary counts every test" has "$output" '^ctest: 7 tests in 2 programs, 2 FAILED, 1 skipped'
expect "the broken test's output is shown" has "$output" 'expected 2 pieces, got 3'
expect "the crash is named" has "$output" '^---- Mine.Crashes: Exception: SegFault'
expect "passing tests get no section" lacks "$output" '^---- (Mine\.(Digs|Sells|Carries)|command_)'
expect "passing tests' output stays hidden" lacks "$output" 'output of a passing test'

make_project "$work/passing" 0
status=0
output_passing=$(env -u VERBOSE "$run_tests" "$work/passing/build" 2 2>&1) || status=$?
expect "a passing run exits 0 (it gave $status)" test "$status" = 0
expect "a passing run says so" has "$output_passing" '^ctest: 5 tests in 2 programs, all passed, 1 skipped'
expect "a passing run prints only its summary" test "$(wc -l <<<"$output_passing")" = 3

if ((${#problems[@]} > 0)); then
  printf 'FAIL %s\n' "${problems[@]}"
  printf '%s\n' "-- the failing run printed:" "$output" "-- the passing run printed:" "$output_passing"
  exit 1
fi
echo "run_tests.sh summed up both fixture runs as it should"
