#!/usr/bin/env bash
# Runs one build of the smoke program, keeps its output in OUT for the native/WebAssembly
# comparison, and prints its closing line, or every line when a check failed.
#   scripts/run_smoke.sh OUT COMMAND [ARGS...]
set -euo pipefail

out=$1
shift
if "$@" > "$out"; then
  echo "$(tail -n 1 "$out")   [$*]"
else
  status=$?
  cat "$out"
  echo "smoke ($*) failed with exit code $status" >&2
  exit "$status"
fi
