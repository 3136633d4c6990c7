#!/usr/bin/env bash
# What a designer does with `make sim`: redirect it into a file and read the file as JSON. The
# build's output and make's own lines must stay off standard output for that to work. Runs a
# one-minute sim from a fresh save in a folder of its own, then parses what landed in the file.
#   scripts/check_sim_report.sh [CONTENT]
set -euo pipefail
cd "$(dirname "$0")/.."

content=${1:-content}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# As typed at a prompt: no flags or variables inherited from the make that runs this.
status=0
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  make sim CONTENT="$content" MINUTES=1 SIM_ARGS="--fresh --report json --save-dir $work/saves" \
  > "$work/report.json" 2> "$work/stderr.txt" || status=$?
if ((status != 0)); then
  cat "$work/stderr.txt"
  echo "make sim failed (exit code $status)" >&2
  exit "$status"
fi
if ! node -e '
  const report = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
  if (report.game_seconds !== 60) throw new Error(`game_seconds is ${report.game_seconds}, not 60`);
' "$work/report.json" 2> "$work/parse.txt"; then
  echo "make sim > report.json did not give the JSON report: $(grep -m 1 Error "$work/parse.txt")" >&2
  echo "-- the first lines of the file:" >&2
  head -n 5 "$work/report.json" >&2
  exit 1
fi
echo "make sim > report.json: only the report on stdout, valid JSON ($(wc -c < "$work/report.json") bytes)"
