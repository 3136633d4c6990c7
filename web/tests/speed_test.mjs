// The page's JavaScript per frame while the miner walks and mines on a phone-sized view: beside
// a plain three.js page drawing as many boxes (bench/baseline.html), the two opened in turn,
// game then baseline, so a busy machine weighs on both alike; then on a phone's CPU (chromium
// slowed four times) for half a minute. Everything is read off window.__lodestride.stats (its
// `recent` ring of each frame's step, copy and render) and the canvas. Timings are figures
// printed against their bars, never failures: this machine is not a phone. The draw calls, the
// canvas sizes and that the miner did mine are checked.
// Both pages come from a server of the suite's own that isolates them (COOP and COEP): only then
// does chromium time performance.now() finer than a tenth of a millisecond, a whole frame here.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  DIST, PHONE, LOAD_TIMEOUT, figures, note, runCase, check, openPage, waitForGame, gameState, Stick, serveFolders,
} from './support.mjs';
import { median, pooled, summary } from './frame_figures.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const FOLDERS = {
  '/': DIST, '/bench/': join(here, '..', 'bench'), '/bench/three/': join(here, '..', 'node_modules', 'three', 'build'),
};
const ISOLATED = { 'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp' };

const DRAW_CALL_BUDGET = 40;
const RATIO_BAR = 1.5;
const THROTTLED_P95_BAR_MS = 4;
const PHONE_CPU_SLOWDOWN = 4;
/// Game and baseline pages opened in turn, ROUNDS times each, every one measured ROUND_SECONDS.
const ROUNDS = 2;
const ROUND_SECONDS = 10;
const THROTTLED_SECONDS = 30;
/// Zone 0 of the shipped level: the rock lies west of the first pile, the ore buyer's pad east.
const INTO_THE_ROCK = { x: -18, z: 0.5 };
const BUYER = { x: 11, z: -7.5 };
const TURN_MS = 250;

const fixed = (value, digits = 2) => value.toFixed(digits);

/// From now on the page keeps, at each animation frame, what its stats recorded for the frames
/// since the last look (step, copy and render each), the time since the last animation frame,
/// the draw calls and the instances of the game's frame (when it has one).
function startRecording(page) {
  return page.evaluate(() => {
    const { stats } = window.__lodestride;
    const ring = stats.recent.length / 3;
    const record = { parts: [], intervals: [], drawCalls: [], instances: [], next: stats.frames, last: null, on: true };
    const look = (now) => {
      if (!record.on) return;
      if (record.last !== null) record.intervals.push(now - record.last);
      record.last = now;
      // Frames the ring no longer holds are gone; none go by between two looks.
      record.next = Math.max(record.next, stats.frames - ring);
      for (; record.next < stats.frames; record.next++) {
        const at = 3 * (record.next % ring);
        record.parts.push([stats.recent[at], stats.recent[at + 1], stats.recent[at + 2]]);
      }
      record.drawCalls.push(stats.drawCalls);
      const frame = window.__lodestride.frame;
      if (frame) record.instances.push(frame.instances);
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
    window.__speed = record;
  });
}

/// Stops the recording and answers it, with the canvas's size in device pixels.
function stopRecording(page) {
  return page.evaluate(() => {
    const record = window.__speed;
    record.on = false;
    const canvas = document.getElementById('view');
    return { ...record, canvas: [canvas.width, canvas.height], isolated: window.crossOriginIsolated };
  });
}

/// The stick held into the rock until the backpack is full, then toward the buyer until it is
/// empty, and again, for `seconds`; answers the ore picked up and the loads sold.
async function walkAndMine(page, seconds) {
  const stick = new Stick(page);
  const until = Date.now() + seconds * 1000;
  const tally = { picked: 0, sold: 0 };
  let selling = false;
  let carried = null;
  await stick.press();
  try {
    while (Date.now() < until) {
      const state = await gameState(page);
      if (carried !== null && state.carried > carried) tally.picked += state.carried - carried;
      carried = state.carried;
      if (!selling && state.carried >= state.capacity) selling = true;
      if (selling && state.carried === 0) {
        selling = false;
        tally.sold += 1;
      }
      const target = selling ? BUYER : INTO_THE_ROCK;
      await stick.push(target.x - state.miner[0], target.z - state.miner[2]);
      await page.waitForTimeout(TURN_MS);
    }
  } finally {
    await stick.release();
  }
  return tally;
}

/// One run of the game page, walking and mining for `seconds` on a CPU slowed `slowdown` times:
/// its recording and the ore it picked up and sold.
async function gameRound(browser, url, seconds, slowdown = 1) {
  const { context, page, errors } = await openPage(browser, url, PHONE);
  try {
    await waitForGame(page);
    if (slowdown !== 1) {
      const session = await context.newCDPSession(page);
      await session.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
    }
    await startRecording(page);
    const tally = await walkAndMine(page, seconds);
    const record = await stopRecording(page);
    check(errors.length === 0, `console errors on the game page:\n${errors.join('\n')}`);
    check(record.isolated, 'the game page is not cross-origin isolated: its timings would be tenths of a millisecond');
    check(tally.picked > 0, `the miner picked up no ore in ${seconds} s of walking into the rock`);
    check(record.parts.length > 0, 'the game page recorded no frame');
    return { record, ...tally };
  } finally {
    await context.close();
  }
}

/// One run of the baseline page drawing `instances` boxes: its recording.
async function baselineRound(browser, url, instances) {
  const { context, page, errors } = await openPage(browser, `${url}bench/baseline.html?instances=${instances}`, PHONE);
  try {
    await page.waitForFunction(() => window.__lodestride?.stats.frames >= 5, null, { timeout: LOAD_TIMEOUT, polling: 250 });
    await startRecording(page);
    await page.waitForTimeout(ROUND_SECONDS * 1000);
    const record = await stopRecording(page);
    check(errors.length === 0, `console errors on the baseline page:\n${errors.join('\n')}`);
    check(record.isolated, 'the baseline page is not cross-origin isolated: its timings would be tenths of a millisecond');
    check(record.parts.length > 0, 'the baseline page recorded no frame');
    return record;
  } finally {
    await context.close();
  }
}

/// Game and baseline in turn, each baseline drawing as many boxes as the game round before it.
async function sideBySide(browser, url) {
  const games = [];
  const baselines = [];
  for (let round = 0; round < ROUNDS; round++) {
    const game = await gameRound(browser, url, ROUND_SECONDS);
    games.push(game);
    baselines.push(await baselineRound(browser, url, Math.max(1, Math.round(median(game.record.instances)))));
  }
  games.forEach(({ record }, i) => {
    check(String(record.canvas) === String(baselines[i].canvas),
      `the baseline drew on a ${baselines[i].canvas.join(' x ')} canvas, the game on ${record.canvas.join(' x ')}`);
  });
  const game = summary(pooled(games.map(({ record }) => record)));
  const baseline = summary(pooled(baselines));
  check(baseline.drawCalls === 1, `the baseline made ${baseline.drawCalls} draw calls a frame, not its one`);
  check(game.drawCalls > 0 && game.drawCalls <= DRAW_CALL_BUDGET, `${game.drawCalls} draw calls a frame while walking and mining`);
  return {
    rounds: ROUNDS, seconds: ROUND_SECONDS, frames: game.frames, baselineFrames: baseline.frames,
    game: game.total, baseline: baseline.total, ratio: game.total / baseline.total, ratioBar: RATIO_BAR,
    step: game.step, copy: game.copy, render: game.render, baselineCopy: baseline.copy, baselineRender: baseline.render,
    drawCalls: game.drawCalls, drawCallBudget: DRAW_CALL_BUDGET, canvas: game.canvas,
    instances: games.map(({ record }) => Math.round(median(record.instances))),
    picked: games.reduce((sum, { picked }) => sum + picked, 0),
  };
}

function printSideBySide(side) {
  figures.push(`game beside plain three.js (${side.rounds} rounds each, ${side.seconds} s walking and mining, ${side.canvas.join(' x ')} canvas, `
    + `${side.instances.join(', ')} instances): JS per frame, median of ${side.frames} and ${side.baselineFrames} frames, `
    + `${fixed(side.game)} ms against ${fixed(side.baseline)} ms, x ${fixed(side.ratio)} (bar x ${side.ratioBar})`);
  figures.push(`the game's parts (medians): step ${fixed(side.step, 3)} ms, snapshot copy ${fixed(side.copy, 3)} ms `
    + `(x ${fixed(side.copy / side.step)} the step), render ${fixed(side.render, 3)} ms; the baseline's matrices `
    + `${fixed(side.baselineCopy, 3)} ms, render ${fixed(side.baselineRender, 3)} ms; draw calls at most ${side.drawCalls} `
    + `(budget ${side.drawCallBudget})`);
}

function printThrottled(phone) {
  figures.push(`phone CPU (x ${phone.slowdown}), ${phone.seconds} s walking and mining, ${phone.frames} frames: JS per frame `
    + `95th percentile ${fixed(phone.p95)} ms (bar ${phone.p95Bar} ms), median ${fixed(phone.total)} ms; frame interval median `
    + `${fixed(phone.interval, 1)} ms, 95th percentile ${fixed(phone.intervalP95, 1)} ms (software WebGL); 95th percentiles `
    + `of the parts: step ${fixed(phone.partsP95[0])} ms, copy ${fixed(phone.partsP95[1])} ms, render ${fixed(phone.partsP95[2])} ms`);
}

/// Runs on the server of its own (see the top), not on the one the other suites share.
export async function suite(browser) {
  const server = await serveFolders(FOLDERS, ISOLATED);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const speed = {};
  try {
    await runCase('walking and mining beside plain three.js drawing as many boxes: the same canvas, within the draw-call budget', async () => {
      speed.sideBySide = await sideBySide(browser, url);
      printSideBySide(speed.sideBySide);
    });
    await runCase(`walking and mining for ${THROTTLED_SECONDS} s on a phone's CPU (chromium slowed x ${PHONE_CPU_SLOWDOWN})`, async () => {
      const { record, ...tally } = await gameRound(browser, url, THROTTLED_SECONDS, PHONE_CPU_SLOWDOWN);
      const { totals, canvas, ...figuresOfRun } = summary(record);
      speed.throttled = { ...figuresOfRun, ...tally, slowdown: PHONE_CPU_SLOWDOWN, seconds: THROTTLED_SECONDS, p95Bar: THROTTLED_P95_BAR_MS };
      printThrottled(speed.throttled);
    });
  } finally {
    server.close();
    note('speed', speed);
  }
}
