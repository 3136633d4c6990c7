#!/usr/bin/env bash
# Runs scripts/setup.sh as a newcomer would, on a made-up machine: PATH holds only a fake `node`
# reporting a chosen version, a dpkg-query that finds every package installed, npm (unless a
# case takes it away, from dpkg too) and an apt-get that refuses, beside the real bash and grep. Each case
# says whether set-up must stop, and what its message must say.
#   tests/scripts/setup_node_check_test.sh SETUP_SH
set -euo pipefail

setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One fake bin folder per case, so a case cannot see another one's node.
make_machine() {
  local node_version=$1 with_npm=$2 bin=$work/bin-$3
  mkdir -p "$bin"
  ln -s "$(command -v bash)" "$bin/bash"
  ln -s "$(command -v grep)" "$bin/grep"
  printf '#!/bin/sh\necho %s\n' "$node_version" > "$bin/node"
  printf '#!/bin/sh\necho "apt-get $*: not on this made-up machine"\nexit 100\n' > "$bin/apt-get"
  # Every package is installed, npm only when the machine has it.
  local absent=none
  if [[ "$with_npm" == yes ]]; then printf '#!/bin/sh\necho 10.8.2\n' > "$bin/npm"; else absent=npm; fi
  printf '#!/bin/sh\nfor a; do case $a in -*|%s) ;; *) echo "$a ii ";; esac; done\n' "$absent" \
    > "$bin/dpkg-query"
  chmod +x "$bin"/*
  echo "$bin"
}

# node version | npm | LODESTRIDE_SKIP_WASM | stops or passes | text its output must hold
cases=(
  "v18.19.0|yes|0|stops|Node.js v18.19.0 is too old"
  "v18.19.0|yes|0|stops|need Node.js 20.19 or newer"
  "v18.19.0|yes|0|stops|Debian 12's own nodejs package is 18"
  "v18.19.0|yes|0|stops|LODESTRIDE_SKIP_WASM=1 to leave out the browser game"
  "v18.19.0|yes|1|passes|"
  "v20.11.1|yes|0|stops|Node.js v20.11.1 is too old"
  "v20.19.0|yes|0|passes|"
  "v20.20.2|yes|0|passes|"
  "v21.7.3|yes|0|stops|Node.js v21.7.3 is too old"
  "v22.11.0|yes|0|stops|Node.js v22.11.0 is too old"
  "v22.12.0|yes|0|passes|"
  "v24.1.0|yes|0|passes|"
  "node-is-broken|yes|0|stops|printed 'node-is-broken', not a Node.js version"
  "v20.19.0|no|0|stops|npm"
)

# Why a case went wrong, or nothing.
judge() {
  local status=$1 output=$2 with_npm=$3 expected=$4 expected_text=$5
  if [[ "$expected" == stops && "$status" == 0 ]]; then
    echo "set-up went on (exit 0)"
  elif [[ "$expected" == passes && "$status" != 0 ]]; then
    echo "set-up stopped (exit $status)"
  elif [[ "$expected" == passes && -n "$output" ]]; then
    echo "a passing set-up printed something"
  elif [[ -n "$expected_text" && "$output" != *"$expected_text"* ]]; then
    echo "no '$expected_text' in the output"
  elif [[ "$with_npm" == no ]]; then
    # The list of packages to install names npm once.
    local listing named
    listing=$(grep -E 'missing packages|installing' <<<"$output" || true)
    named=$(grep -o -w npm <<<"$listing" | wc -l)
    [[ "$named" == 1 ]] || echo "npm named $named times in '$listing'"
  fi
}

failures=0
for index in "${!cases[@]}"; do
  IFS='|' read -r node_version with_npm skip_wasm expected expected_text <<<"${cases[$index]}"
  bin=$(make_machine "$node_version" "$with_npm" "$index")
  status=0
  output=$(env -i PATH="$bin" LODESTRIDE_SKIP_WASM="$skip_wasm" LODESTRIDE_SKIP_BROWSER=1 \
           "$setup" 2>&1) || status=$?
  problem=$(judge "$status" "$output" "$with_npm" "$expected" "$expected_text")
  label="node $node_version, npm $with_npm, LODESTRIDE_SKIP_WASM=$skip_wasm: $expected"
  [[ -z "$expected_text" ]] || label+=", saying '$expected_text'"
  if [[ -n "$problem" ]]; then
    failures=$((failures + 1))
    echo "FAIL $label: $problem; set-up said:"
    sed 's/^/    /' <<<"$output"
  else
    echo "ok   $label"
  fi
done

((failures == 0)) || { echo "$failures set-up case(s) went wrong"; exit 1; }
echo "set-up stopped and went on as it should in every case"
