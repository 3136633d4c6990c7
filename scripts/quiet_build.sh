#!/usr/bin/env bash
# Runs a build command with its progress lines held back: they show only when it fails (with
# the compiler's errors), or as they come with VERBOSE=1. `make test` then shows results.
#   scripts/quiet_build.sh COMMAND [ARGS...]
set -euo pipefail

if [[ "${VERBOSE:-0}" == 1 ]]; then exec "$@"; fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$@" > "$log" 2>&1 || status=$?
if ((status != 0)); then
  cat "$log"
  echo "build failed (exit code $status): $*" >&2
  exit "$status"
fi
