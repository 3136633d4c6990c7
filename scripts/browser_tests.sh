#!/bin/sh
# The browser tests of the page (web/tests/run.mjs and its suites) when this machine can run them:
# Debian's chromium, the built page (make web) and the front-end's node packages. Otherwise
# says what is missing and succeeds, so `make test` still runs on a machine without a browser.
set -eu
cd "$(dirname "$0")/../web"

skip() {
  echo "browser tests skipped: $1"
  exit 0
}

[ -x /usr/bin/chromium ] || skip "no /usr/bin/chromium (apt-get install -y chromium)"
[ -f dist/index.html ] || skip "web/dist is not built (make web)"
[ -d node_modules/playwright-core ] || skip "web/node_modules has no playwright-core (cd web && npm ci)"
exec npm test --silent
