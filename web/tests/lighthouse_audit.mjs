// Lighthouse's mobile audit (its default phone: simulated slow 4G and a CPU four times slower) of
// the page as `make play` serves it, in Debian's chromium. Prints the three scores against their
// bars (performance 90, accessibility 90, best practices 100) with the audits that cost points.
// The case fails on accessibility or best practices, which the page alone decides; performance
// is timed on this machine, so it is printed, never passed or failed here.
// The report goes to test-results/lighthouse.json.
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { CHROMIUM, RESULTS, figures, runCase, check, startPlayServer } from './support.mjs';

const BARS = { performance: 90, accessibility: 90, 'best-practices': 100 };
const REPORT = join(RESULTS, 'lighthouse.json');
const LIGHTHOUSE = createRequire(import.meta.url).resolve('lighthouse/cli/index.js');
const AUDIT_TIMEOUT = 300_000;

/// Headless, and WebGL on SwiftShader (chromium started by hand does not allow it by itself); as
/// root, chromium starts only without its sandbox.
function chromeFlags() {
  const flags = ['--headless=new', '--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return flags.join(' ');
}

function runLighthouse(url) {
  const args = [LIGHTHOUSE, url, '--form-factor=mobile', '--output=json', `--output-path=${REPORT}`,
    `--chrome-flags=${chromeFlags()}`, '--quiet'];
  return new Promise((resolve, reject) => {
    execFile(process.execPath, args, { env: { ...process.env, CHROME_PATH: CHROMIUM }, timeout: AUDIT_TIMEOUT },
      (error, stdout, stderr) => (error ? reject(new Error(`lighthouse failed: ${error.message}\n${stderr}`)) : resolve()));
  });
}

/// The audits that weigh in the barred categories and did not pass, with what Lighthouse says.
function lostPoints(report) {
  const weighed = Object.keys(BARS).flatMap((name) => report.categories[name].auditRefs)
    .filter((ref) => ref.weight > 0).map((ref) => report.audits[ref.id]);
  return weighed.filter((audit) => audit.score !== null && audit.score < 1)
    .map((audit) => `${audit.id} ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
}

/// The bars a run can fail: those that do not hang on the machine's speed.
const ENFORCED = ['accessibility', 'best-practices'];

export async function audit() {
  await runCase('Lighthouse (mobile): accessibility >= 90 and best practices 100; performance printed', async () => {
    const server = await startPlayServer();
    try {
      await runLighthouse(server.url);
    } finally {
      await server.close();
    }
    const report = JSON.parse(await readFile(REPORT, 'utf8'));
    const scores = Object.fromEntries(Object.keys(BARS).map((name) => [name, Math.round(100 * report.categories[name].score)]));
    const metrics = report.audits.metrics.details.items[0];
    figures.push(`Lighthouse ${report.lighthouseVersion} (mobile): performance ${scores.performance}, accessibility `
      + `${scores.accessibility}, best practices ${scores['best-practices']}; simulated first contentful paint `
      + `${(metrics.firstContentfulPaint / 1000).toFixed(1)} s, largest ${(metrics.largestContentfulPaint / 1000).toFixed(1)} s, `
      + `total blocking time ${Math.round(metrics.totalBlockingTime)} ms`);
    const short = Object.entries(BARS).filter(([name, bar]) => scores[name] < bar);
    if (short.length) figures.push(`Lighthouse below its bars: ${short.map(([name, bar]) => `${name} ${scores[name]} < ${bar}`).join(', ')}; `
      + `audits that cost points: ${lostPoints(report).join(', ')}`);
    const failed = short.filter(([name]) => ENFORCED.includes(name));
    check(failed.length === 0, `${failed.map(([name, bar]) => `${name} ${scores[name]} < ${bar}`).join(', ')}`);
  });
}
