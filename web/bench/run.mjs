// `make web-bench`: the speed suite alone (tests/speed_test.mjs) on the built page, in headless
// chromium, its figures printed. `make test-web` runs the same suite among the others and keeps
// its figures for the README; this run keeps nothing.
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM, DIST, results, figures, check } from '../tests/support.mjs';
import { suite } from '../tests/speed_test.mjs';

async function main() {
  check(existsSync(CHROMIUM), `${CHROMIUM} is missing: apt-get install -y chromium`);
  check(existsSync(join(DIST, 'index.html')), `${DIST} is not built: make web`);
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--use-angle=swiftshader'] });
  try {
    await suite(browser);
  } finally {
    await browser.close();
  }
  for (const line of figures) console.log(line);
  process.exitCode = results.every((result) => result.ok) ? 0 : 1;
}

main().catch((error) => {
  console.log(`the speed suite could not run: ${error.stack || error}`);
  process.exitCode = 1;
});
