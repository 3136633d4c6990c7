// make web-report's speed section: the page's figures beside plain three.js and on the slowed
// CPU, each against its bar; a run without them says so; only the text between the section's
// own markers changes, and a missing marker is named; the screenshots the README shows are
// copied beside it, or the missing one named.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import test from 'node:test';

import { SCREENSHOTS, SECTIONS, replaceSection, screenshots, speedReport } from '../../web/tests/web_report.mjs';

const machine = { processor: 'A CPU', processors: 2, loadAverage: 0.5, chromium: '1.0', node: 'v20' };
const sideBySide = {
  rounds: 2, seconds: 10, frames: 800, baselineFrames: 1200, game: 1.2, baseline: 0.15, ratio: 8, ratioBar: 1.5,
  step: 0.1, copy: 0.5, render: 0.6, drawCalls: 22, drawCallBudget: 40, instances: [438, 440], canvas: [390, 740],
};
const throttled = { slowdown: 4, seconds: 30, frames: 700, p95: 13.1, total: 6.4, p95Bar: 4, interval: 33.3, intervalP95: 83.3,
  partsP95: [0.4, 2.5, 9.25] };
const runWith = (speed) => ({ date: '2027-01-03T04:00:00Z', machine, cases: 1, failed: [], figures: speed ? { speed } : {} });

test('each figure stands against its bar, the snapshot copy against the step', () => {
  const text = speedReport(runWith({ sideBySide, throttled }));
  const expected = [
    /\| the page against plain three\.js \| × 8\.00 \| × 1\.5 \|/,
    /drawing as many boxes \(438, 440\) in one InstancedMesh on the same 390 × 740 canvas.* \| 0\.15 ms \|/,
    /\| the snapshot copy against the step \| × 5\.00 \|/,
    /\| draw calls per frame while walking and mining, at most \| 22 \| 40 \|/,
    /slowed × 4\).*30 s of walking and mining, 700 frames: 95th percentile \(median\) \| 13\.10 ms \(6\.40 ms\) \| 4 ms \|/,
    /median, 95th percentile \| 33\.3 ms, 83\.3 ms \|/,
    /the parts apart: the core's step, the snapshot copy, `render\(\)` \| 0\.40 ms, 2\.50 ms, 9\.25 ms \|/,
  ];
  for (const row of expected) assert.match(text, row);
  assert.match(text, /^Measured by `make test-web` on 2027-01-03 on A CPU \(2 processors\)/);
});

test('a run without the speed figures, or with half of them, writes what it has', () => {
  assert.match(speedReport(runWith(null)), /The speed suite measured nothing in that run\.$/);
  const phoneOnly = speedReport(runWith({ throttled }));
  assert.match(phoneOnly, /95th percentile/);
  assert.doesNotMatch(phoneOnly, /plain three\.js/);
});

test('only the speed section changes; a missing marker is named', () => {
  const [begin, end] = SECTIONS.speed;
  const readme = `top\n<!-- web-report:begin -->\nkept\n<!-- web-report:end -->\n${begin}\nold\n${end}\ntail\n`;
  assert.equal(replaceSection(readme, SECTIONS.speed, 'new'),
    `top\n<!-- web-report:begin -->\nkept\n<!-- web-report:end -->\n${begin}\nnew\n${end}\ntail\n`);
  for (const broken of ['no markers', `${end} before ${begin}`, `${begin} alone`]) {
    assert.throws(() => replaceSection(broken, SECTIONS.speed, 'x'), /<!-- web-speed:begin --> \.\.\. <!-- web-speed:end -->/);
  }
});

test('the README shows the three screenshots it copies; a missing one is named, nothing copied', () => {
  const results = mkdtempSync(join(tmpdir(), 'shots-'));
  const folder = join(results, 'copied');
  const run = { date: '2027-01-03T05:00:00.000Z' };
  const [first, ...others] = SCREENSHOTS.map(([name]) => name);
  for (const name of others) writeFileSync(join(results, `${name}.png`), name);
  assert.throws(() => screenshots(run, results, folder), new RegExp(`no ${first}\\.png`));
  assert.equal(existsSync(folder), false);
  writeFileSync(join(results, `${first}.png`), first);
  const text = screenshots(run, results, folder);
  for (const [name] of SCREENSHOTS) {
    assert.equal(readFileSync(join(folder, `${name}.png`), 'utf8'), name);
    assert.match(text, new RegExp(`docs/screenshots/${name}\\.png`));
  }
  assert.match(text, /on 2027-01-03/);
});
