#!/usr/bin/env bash
# scripts/fuzz.sh on a made-up fuzz build: each target a small program that answers as libFuzzer
# does (its final figures, or a fault's input written), and notes the flags it was given. A run
# must give each target its line with its figures, name the fault one of them found and fail;
# the whole game must get a hundredth of the inputs, every target 1 KB inputs held to 64 MB and
# its dictionary; a replay must hand each target its inputs and fail naming the target whose
# input fails.
#   tests/scripts/fuzz_script_test.sh FUZZ_SH
set -euo pipefail

fuzz=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
targets=(prefs_document save_code csv_sheet economy_json png_diagram terrain_text stack_text
         idle_miner_status whole_game)

# FAULTY is the target that finds a fault (or none).
make_build() {
  local build=$1 faulty=$2 target
  mkdir -p "$build/fuzz"
  for target in "${targets[@]}"; do
    cat > "$build/fuzz/${target}_fuzz" <<EOF
#!/bin/sh
echo "\$@" > "$build/flags-$target"
for flag; do
  case \$flag in -runs=*) runs=\${flag#-runs=} ;; -artifact_prefix=*) faults=\${flag#-artifact_prefix=} ;; esac
done
if [ "$target" = "$faulty" ]; then
  echo "==1== ERROR: AddressSanitizer: heap-buffer-overflow"
  echo "artifact_prefix='\$faults'; Test unit written to \${faults}crash-0123abcd"
  exit 1
fi
echo "stat::number_of_executed_units: \${runs:-7}"
echo "stat::peak_rss_mb:              42"
EOF
    chmod +x "$build/fuzz/${target}_fuzz"
  done
}

problems=()
expect() {  # description, then a command that must succeed
  local description=$1
  shift
  "$@" || problems+=("$description")
}
has() { grep -qE -- "$2" <<<"$1"; }

make_build "$work/clean" none
status=0
output=$("$fuzz" run "$work/clean" --runs 1000 2>&1) || status=$?
expect "a clean run succeeds" test "$status" = 0
for target in "${targets[@]}"; do
  expected_runs=1000
  [[ $target == whole_game ]] && expected_runs=10
  expect "$target has its line" has "$output" "^  $target +$expected_runs inputs +[0-9]+ s  peak RSS +42 MB  0 faults$"
done
expect "the run says what it gave each target" has "$output" "^fuzz: 1000 inputs a target, the whole game 10"
expect "the whole game goes without the entropic schedule, its process held to 128 MB" has "$(cat "$work/clean/flags-whole_game")" "-rss_limit_mb=128 -malloc_limit_mb=64 .*-entropic=0"
expect "a sheet is held to 64 MB and 1 KB" has "$(cat "$work/clean/flags-csv_sheet")" "-max_len=1024 -rss_limit_mb=64 -malloc_limit_mb=64"
expect "a target gets its dictionary" has "$(cat "$work/clean/flags-png_diagram")" "-dict=.*/fuzz/dictionaries/png_diagram.dict"
expect "new inputs go to the build folder" has "$(cat "$work/clean/flags-stack_text")" " $work/clean/fuzz-corpus/stack_text "

make_build "$work/faulty" terrain_text
status=0
output=$("$fuzz" run "$work/faulty" 5 2>&1) || status=$?
expect "a run with a fault fails" test "$status" != 0
expect "the fault is named with its input" has "$output" "^  terrain_text .* 1 fault: $work/faulty/fuzz-faults/terrain_text/crash-0123abcd$"
expect "the other targets still run" has "$output" "^  whole_game .* 0 faults$"
expect "a timed run hands each target its seconds" has "$(cat "$work/faulty/flags-prefs_document")" "-max_total_time=5"

status=0
output=$("$fuzz" replay "$work/clean" 2>&1) || status=$?
expect "a clean replay succeeds" test "$status" = 0
expect "a replay sums up in one line" has "$output" "^fuzz replay: 9 targets, [0-9]+ corpus and regression inputs, none failed"
expect "a replay hands over the regression inputs" has "$(cat "$work/clean/flags-idle_miner_status")" "fuzz/regressions/idle_miner_status/"
status=0
output=$("$fuzz" replay "$work/faulty" 2>&1) || status=$?
expect "a failing replay fails" test "$status" != 0
expect "a failing replay names its target" has "$output" "^fuzz replay: terrain_text failed on one of its [0-9]+ inputs"

if ((${#problems[@]} > 0)); then
  printf 'fuzz.sh: %s\n' "${problems[@]}"
  echo "-- last output:"
  echo "$output"
  exit 1
fi
echo "fuzz.sh: runs and replays are summed up as they should be"
