// Runs every browser suite on the built page in one headless chromium, then Lighthouse's audit
// in a chromium of its own, and prints each case, the figures measured and a summary; exits
// non-zero when a case failed. The figures, with the date and the machine, go to
// test-results/figures.json, from which web_report.mjs writes the README's browser figures.
import { mkdir, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM, DIST, RESULTS, results, figures, measured, check, serveDist } from './support.mjs';
import * as firstSession from './browser_test.mjs';
import * as firstMinutes from './first_minutes_test.mjs';
import * as feel from './feel_test.mjs';
import * as fossils from './fossils_test.mjs';
import * as hud from './hud_test.mjs';
import * as loading from './loading_test.mjs';
import * as look from './look_test.mjs';
import * as sounds from './sound_test.mjs';
import * as visuals from './visuals_test.mjs';
import * as speed from './speed_test.mjs';
import { audit } from './lighthouse_audit.mjs';

const SUITES = [firstSession, firstMinutes, feel, fossils, hud, loading, look, sounds, visuals, speed];
const FIGURES = join(RESULTS, 'figures.json');

/// What the figures were measured on, which a reader needs to weigh the timings.
const machine = (browserVersion) => ({
  processor: cpus()[0]?.model.trim() || 'unknown', processors: cpus().length,
  loadAverage: Number(loadavg()[0].toFixed(2)), chromium: browserVersion, node: process.version,
});

async function main() {
  check(existsSync(CHROMIUM), `${CHROMIUM} is missing: apt-get install -y chromium`);
  check(existsSync(join(DIST, 'index.html')), `${DIST} is not built: make web`);
  await mkdir(RESULTS, { recursive: true });
  const startedAt = new Date();
  const server = await serveDist();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--use-angle=swiftshader'] });
  const on = machine(browser.version());
  try {
    for (const suite of SUITES) await suite.suite(browser, url);
  } finally {
    await browser.close();
    server.close();
  }
  await audit();
  for (const line of figures) console.log(line);
  const failed = results.filter((result) => !result.ok);
  console.log(`${results.length - failed.length} of ${results.length} browser cases passed`);
  await writeFile(FIGURES, `${JSON.stringify({
    date: startedAt.toISOString(), machine: on, cases: results.length, failed: failed.map((result) => result.name),
    figures: measured, lines: figures,
  }, null, 2)}\n`);
  process.exitCode = failed.length ? 1 : 0;
}

main().catch((error) => {
  console.log(`browser tests could not run: ${error.stack || error}`);
  process.exitCode = 1;
});
