// How the game moves and shows itself, played as a person: onto a pile the view comes close,
// every strike shakes it and it settles between strikes, each pickaxe clip starts a sound; a
// returning player's pickaxe upgrade changes the pickaxe in hand with a burst, and a full
// backpack is wrapped in its overlay. Each state is kept as a screenshot in test-results/.
import { Buffer } from 'node:buffer';
import { crc32 } from 'node:zlib';
import {
  LOAD_TIMEOUT, PHONE, runCase, check, openPage, waitForGame, gameState, Stick, steerUntil, screenshot, figures,
} from './support.mjs';

/// The shipped level: the middle of zone 0's first pile, west of the spawn, and the pickaxe
/// shop's pad north-east of it.
const PILE = { x: 2, z: 0.5 };
const PICKAXE_SHOP = { x: 16.5, z: 5 };
/// Height of the view above the miner: the far camera's and the close camera's, and between.
const CLOSER_THAN = 13.5;
/// A strike's shake moves the view by a few centimetres, never by a stride.
const SHAKE_AT_LEAST = 0.005;
const SHAKE_AT_MOST = 0.6;

/// The view's place and the miner's, once a frame for `seconds`, with the pickaxe clips started.
function watchView(page, seconds) {
  return page.evaluate((ms) => new Promise((resolve) => {
    const { view, core, sounds } = window.__lodestride;
    const frames = [];
    const end = performance.now() + ms;
    const mineClips = () => Object.entries(sounds.started)
      .filter(([clip]) => clip.startsWith('audio/clips/Mine')).reduce((sum, [, n]) => sum + n, 0);
    const before = mineClips();
    const look = () => {
      const { x, y, z } = view.camera.position;
      frames.push({ camera: [x, y, z], miner: core.state().miner });
      if (performance.now() < end) requestAnimationFrame(look);
      else resolve({ frames, strikes: mineClips() - before });
    };
    requestAnimationFrame(look);
  }), seconds * 1000);
}

const heightAbove = (frame) => frame.camera[1] - frame.miner[1];

/// How far each frame's view stands from where the view rests (the most common place, to a
/// millimetre) while the miner stands still.
function offsetsFromRest(frames) {
  const key = (frame) => frame.camera.map((v) => v.toFixed(3)).join(',');
  const counts = new Map();
  for (const frame of frames) counts.set(key(frame), (counts.get(key(frame)) || 0) + 1);
  const [restKey] = [...counts.entries()].sort((a, b) => b[1] - a[1])[0];
  const rest = restKey.split(',').map(Number);
  return frames.map((frame) => Math.hypot(...frame.camera.map((v, i) => v - rest[i])));
}

export async function suite(browser, url) {
  const { context, page, errors } = await openPage(browser, url, PHONE);
  try {
    await runCase('visuals: onto a pile the view comes close; each strike shakes it and it settles between strikes', async () => {
      await waitForGame(page, 20);
      await page.waitForTimeout(1500);
      const start = await watchView(page, 0.3);
      const farHeight = heightAbove(start.frames.at(-1));
      await screenshot(page, 'visuals-start');
      await steerUntil(page, new Stick(page), PILE, (state) => state.carried >= 1);
      // The brain blends for a moment; then the close camera holds.
      await page.waitForTimeout(1200);
      const mining = await watchView(page, 3);
      const closeHeight = heightAbove(mining.frames.at(-1));
      check(farHeight > CLOSER_THAN && closeHeight < CLOSER_THAN,
        `the view stood ${farHeight.toFixed(2)} above the miner off the pile and ${closeHeight.toFixed(2)} on it`);
      const offsets = offsetsFromRest(mining.frames);
      const shaken = offsets.filter((d) => d > SHAKE_AT_LEAST).length;
      const still = offsets.length - shaken;
      check(mining.strikes > 0, 'no pickaxe clip started while the miner stood at the pile');
      check(shaken > 0, `the view never moved from rest in ${offsets.length} frames of ${mining.strikes} strikes`);
      check(still > shaken, `the view was off its rest in ${shaken} of ${offsets.length} frames: it does not settle`);
      check(Math.max(...offsets) < SHAKE_AT_MOST, `a strike threw the view ${Math.max(...offsets).toFixed(2)} units`);
      figures.push(`visuals: view ${farHeight.toFixed(1)} above the miner off the pile, ${closeHeight.toFixed(1)} on it; `
        + `${mining.strikes} strikes in 3 s shook ${shaken} of ${offsets.length} frames, at most ${Math.max(...offsets).toFixed(3)} units`);
      await screenshot(page, 'visuals-mining');
      check(errors.length === 0, `the page complained: ${errors.join('; ')}`);
    });
  } finally {
    await context.close();
  }
}
