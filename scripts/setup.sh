#!/usr/bin/env bash
# Makes sure this Debian 12 machine has what the build needs. Quick when everything is there
# (one dpkg-query). As root it installs what is missing; otherwise it prints the apt command.
#   LODESTRIDE_SKIP_WASM=1     leave out emscripten (no WebAssembly build or smoke, no web game)
#                              and with it chromium
#   LODESTRIDE_SKIP_BROWSER=1  leave out chromium (the browser tests are skipped)
set -euo pipefail

packages=(cmake ninja-build g++ make libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libstb-dev nodejs)
if [[ "${LODESTRIDE_SKIP_WASM:-0}" != 1 ]]; then
  packages+=(emscripten)
  # The browser tests drive Debian's chromium headless.
  [[ "${LODESTRIDE_SKIP_BROWSER:-0}" == 1 ]] || packages+=(chromium)
  # The web page's packages come through npm; some node builds bring their own npm.
  command -v npm > /dev/null || packages+=(npm)
fi

missing=()
installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
for package in "${packages[@]}"; do
  grep -q "^${package} ii" <<<"$installed" || missing+=("$package")
done
# Some Node.js builds bring their own npm; Debian's npm package is only needed without one.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if ((${#missing[@]} == 0)); then
  exit 0
fi

if ((EUID != 0)); then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
