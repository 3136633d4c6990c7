#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzz build (fuzz/, built with LODESTRIDE_FUZZ=ON).
#
#   scripts/fuzz.sh replay BUILD_DIR        every target once over each input of its corpus
#                                           (fuzz/corpus/TARGET) and its regression inputs
#                                           (fuzz/regressions/TARGET, and for png_diagram the
#                                           PNG files the tests read); one summary line
#   scripts/fuzz.sh run BUILD_DIR SECONDS   every target fuzzed for SECONDS, four at a time
#   scripts/fuzz.sh run BUILD_DIR --runs N  every target fuzzed for N inputs (the whole game
#                                           for N / 100), four at a time
#
# Fuzzing starts from the corpus and the regression inputs, with the target's dictionary
# (fuzz/dictionaries/TARGET.dict), and writes what it finds new to
# BUILD_DIR/fuzz-corpus/TARGET, never into the tree; a fault's input goes to
# BUILD_DIR/fuzz-faults/TARGET/ and the target's whole output stays in BUILD_DIR/fuzz-logs/.
# A run prints one line per target (inputs, seconds, peak resident memory, faults) and fails
# when any target found a fault.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
targets=(prefs_document save_code csv_sheet economy_json png_diagram terrain_text stack_text
         idle_miner_status whole_game)
parallel=4
# Small quarantines: a sanitizer's own reserve would otherwise take most of the 64 MB the
# targets are held to. A fault stops the target and leaves its input.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=1:thread_local_quarantine_size_kb=64:malloc_context_size=8:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The targets' scratch files (economy folders, save folders) in memory when the machine has it.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

usage() {
  echo "usage: scripts/fuzz.sh replay BUILD_DIR | run BUILD_DIR SECONDS | run BUILD_DIR --runs N" >&2
  exit 2
}

# Inputs of at most 1 KB held to 64 MB, a single allocation included. economy.json ships at
# 2.4 KB, so its target reads up to 4 KB. The whole game holds the whole level besides what it
# reads (about 65 MB under the sanitizers from an empty save), so its process may grow to 128 MB
# while any one allocation stays within 64; it goes without the entropic schedule, whose
# bookkeeping over the level's coverage costs it half its speed.
target_flags() {
  local flags="-rss_limit_mb=64 -malloc_limit_mb=64 -timeout=10"
  case $1 in
    economy_json) echo "-max_len=4096 $flags" ;;
    whole_game) echo "-max_len=1024 -rss_limit_mb=128 -malloc_limit_mb=64 -timeout=10 -entropic=0" ;;
    *) echo "-max_len=1024 $flags" ;;
  esac
}

regression_inputs() {
  local target=$1
  find "$root/fuzz/regressions/$target" -type f 2>/dev/null
  if [[ "$target" == png_diagram ]]; then
    find "$root/tests/engine/data/png" "$root/tests/world/data" -name '*.png'
  fi
}

program() {
  local path=$build/fuzz/${1}_fuzz
  [[ -x "$path" ]] || { echo "fuzz: $path is not built" >&2; exit 1; }
  echo "$path"
}

replay() {
  local started=$EPOCHREALTIME total=0 target inputs
  for target in "${targets[@]}"; do
    mapfile -t inputs < <(find "$root/fuzz/corpus/$target" -type f; regression_inputs "$target")
    total=$((total + ${#inputs[@]}))
    local log=$build/fuzz-logs/replay-$target.log
    # Regression inputs go past 1 KB: the PNG bomb the tests read decodes to 59 MB of pixels.
    if ! "$(program "$target")" -timeout=10 -rss_limit_mb=256 "${inputs[@]}" > "$log" 2>&1; then
      tail -n 40 "$log"
      echo "fuzz replay: $target failed on one of its ${#inputs[@]} inputs (whole output in $log)"
      exit 1
    fi
  done
  awk -v n="${#targets[@]}" -v total="$total" -v from="$started" -v to="$EPOCHREALTIME" \
    'BEGIN { printf "fuzz replay: %d targets, %d corpus and regression inputs, none failed, in %.1f s\n", n, total, to - from }'
}

# One target fuzzed for its budget; prints its summary line.
fuzz_one() {
  local target=$1 budget=$2 log=$build/fuzz-logs/$1.log
  local corpus=$build/fuzz-corpus/$target faults=$build/fuzz-faults/$target/
  mkdir -p "$corpus" "$faults"
  local seeds=("$root/fuzz/corpus/$target") words=()
  [[ -d "$root/fuzz/regressions/$target" ]] && seeds+=("$root/fuzz/regressions/$target")
  [[ -f "$root/fuzz/dictionaries/$target.dict" ]] && words=("-dict=$root/fuzz/dictionaries/$target.dict")
  local started=$EPOCHREALTIME status=0
  # shellcheck disable=SC2046
  "$(program "$target")" $(target_flags "$target") $budget -print_final_stats=1 "${words[@]}" \
    -artifact_prefix="$faults" "$corpus" "${seeds[@]}" > "$log" 2>&1 || status=$?
  awk -v target="$target" -v status="$status" -v from="$started" -v to="$EPOCHREALTIME" -v logfile="$log" '
    /^stat::number_of_executed_units:/ { runs = $2 }
    /^stat::peak_rss_mb:/ { rss = $2 }
    /Test unit written to / { fault = $NF }
    END {
      verdict = status == 0 ? "0 faults" : "1 fault: " (fault != "" ? fault : "exit code " status " (see " logfile ")")
      printf "  %-18s %8d inputs %6.0f s  peak RSS %4d MB  %s\n", target, runs, to - from, rss, verdict
    }' "$log"
  return "$status"
}

run() {
  local budget
  case ${1:-} in
    --runs) [[ "${2:-}" =~ ^[0-9]+$ ]] || usage; budget=runs:$2 ;;
    *) [[ "${1:-}" =~ ^[0-9]+$ ]] || usage; budget=seconds:$1 ;;
  esac
  export -f fuzz_one program target_flags
  export build root
  local summary=$build/fuzz-logs/summary.txt status=0
  local what=${budget#*:}
  if [[ $budget == seconds:* ]]; then what="$what s a target"; else what="$what inputs a target, the whole game $((${budget#*:} / 100))"; fi
  printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c '
    target=$1 kind=${2%%:*} amount=${2#*:}
    if [[ $kind == seconds ]]; then flag=-max_total_time=$amount
    elif [[ $target == whole_game ]]; then flag=-runs=$((amount / 100))
    else flag=-runs=$amount; fi
    fuzz_one "$target" "$flag" > "$0/fuzz-logs/line-$target.txt"' "$build" {} "$budget" || status=$?
  local target
  echo "fuzz: $what, at most $parallel at a time; inputs up to 1 KB (economy.json 4 KB), held to 64 MB (the whole game's process to 128 MB, any one allocation to 64)" > "$summary"
  for target in "${targets[@]}"; do cat "$build/fuzz-logs/line-$target.txt" >> "$summary"; done
  cat "$summary"
  if ((status != 0)); then
    echo "fuzz: a target found a fault; its input is in $build/fuzz-faults/, its output in $build/fuzz-logs/"
    return 1
  fi
}

[[ $# -ge 2 ]] || usage
command=$1
build=$(cd "$2" && pwd)
mkdir -p "$build/fuzz-logs"
case $command in
  replay) replay ;;
  run) shift 2; run "$@" ;;
  *) usage ;;
esac
