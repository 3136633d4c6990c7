#!/usr/bin/env bash
# The same game in both builds: seed 7 played for 20 game minutes from a fresh save by the
# native command and by its WebAssembly build under node, each in a save folder of its own;
# the two JSON reports must agree field for field and then byte for byte.
#   scripts/compare_sim_builds.sh NATIVE_LODESTRIDE WASM_LODESTRIDE_JS CONTENT WORK_DIR
set -euo pipefail

native=$1
wasm=$2
content=$3
work=$4
sim_args=(sim --content "$content" --minutes 20 --seed 7 --fresh --report json)

rm -rf "$work" && mkdir -p "$work"
run() { # NAME COMMAND...: the report in WORK/NAME.json, the progress lines in WORK/NAME.log
  local name=$1
  shift
  if ! "$@" "${sim_args[@]}" --save-dir "$work/$name-saves" > "$work/$name.json" 2> "$work/$name.log"; then
    tail -n 5 "$work/$name.log"
    echo "the $name sim failed ($*)" >&2
    exit 1
  fi
}
run native "$native"
run webassembly node "$wasm"
node "$(dirname "$0")/compare_reports.mjs" "$work/native.json" "$work/webassembly.json"
cmp "$work/native.json" "$work/webassembly.json" ||
  { echo "the reports hold the same fields but are written differently (see $work)"; exit 1; }
echo "and byte for byte ($(wc -c < "$work/native.json") bytes)"
