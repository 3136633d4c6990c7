#!/usr/bin/env bash
# Makes sure this Debian 12 machine has what the build needs. Quick when everything is there
# (one dpkg-query). As root it installs what is missing; otherwise it prints the apt command.
# With the web build in, it also checks that Node.js is new enough for the page's tools.
#   LODESTRIDE_SKIP_WASM=1     leave out emscripten (no WebAssembly build or smoke, no web game)
#                              and with it chromium and the Node.js version check
#   LODESTRIDE_SKIP_BROWSER=1  leave out chromium (the browser tests are skipped)
#   LODESTRIDE_SKIP_FUZZ=1     leave out clang and its libFuzzer (no fuzz build, `make test` skips
#                              the replay of the fuzz corpora)
set -euo pipefail

# All of this is about the machine, not a result: `make sim > report.json` keeps only the report.
exec 1>&2

web_build() { [[ "${LODESTRIDE_SKIP_WASM:-0}" != 1 ]]; }

packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libstb-dev nodejs)
# The game's sounds are made by scripts/synth_sounds.py, which encodes them with opusenc (Ogg
# Opus) and ffmpeg (AAC); a test makes them again and compares them with the shipped ones.
packages+=(python3 opus-tools ffmpeg)
# The fuzz targets (fuzz/) are built by clang with its libFuzzer and sanitizer runtimes.
[[ "${LODESTRIDE_SKIP_FUZZ:-0}" == 1 ]] || packages+=(clang-14 libclang-rt-14-dev)
if web_build; then
  packages+=(emscripten)
  # The browser tests drive Debian's chromium headless.
  [[ "${LODESTRIDE_SKIP_BROWSER:-0}" == 1 ]] || packages+=(chromium)
  # The web page's packages come through npm; some Node.js builds bring their own npm, and
  # Debian's npm package is only needed without one.
  command -v npm > /dev/null || packages+=(npm)
fi

install_missing_packages() {
  local missing=() installed package
  installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
  for package in "${packages[@]}"; do
    grep -q "^${package} ii" <<<"$installed" || missing+=("$package")
  done
  ((${#missing[@]} > 0)) || return 0

  if ((EUID != 0)); then
    echo "setup: missing packages: ${missing[*]}"
    echo "setup: install them with:"
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
}

# The page's tools set the floor: Vite 7 declares Node "^20.19.0 || >=22.12.0" and
# playwright-core ">=20" (web/node_modules/*/package.json, "engines"). Debian 12's nodejs is 18.
node_is_new_enough() {
  local major=$1 minor=$2
  ((major == 20 && minor >= 19)) || ((major == 22 && minor >= 12)) || ((major >= 23))
}

check_node_version() {
  local version
  if ! command -v node > /dev/null; then
    echo "setup: the nodejs package is installed but there is no node command on PATH"
    exit 1
  fi
  version=$(node --version 2>/dev/null || true)
  if [[ ! "$version" =~ ^v([0-9]+)\.([0-9]+)\.[0-9]+ ]]; then
    echo "setup: 'node --version' printed '${version}', not a Node.js version such as v20.19.0"
    exit 1
  fi
  node_is_new_enough "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}" && return 0
  echo "setup: Node.js ${version} is too old for the browser game: its page tools (Vite 7,"
  echo "setup: playwright-core) need Node.js 20.19 or newer on the 20 line, or 22.12 or newer."
  echo "setup: install Node.js 20.19 or newer (Debian 12's own nodejs package is 18), or run"
  echo "setup: with LODESTRIDE_SKIP_WASM=1 to leave out the browser game."
  exit 1
}

install_missing_packages
if web_build; then check_node_version; fi
