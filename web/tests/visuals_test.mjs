// How the game moves and shows itself, played as a person past the tutorial (whose looks at the
// shops take the view for a while): onto a pile the view comes close,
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
const PICKAXE_SHOP = { x: 16.5, z: -2.5 };
/// The pile's east edge is at x 7.5: west of this the miner stands among its blocks.
const ON_THE_PILE_WEST_OF = 6.5;
/// Where the miner stands to mine, in turn, until one has a block in reach.
const SPOTS_ON_THE_PILE = [PILE, { x: 0, z: -2 }, { x: 4, z: 3 }];
/// Long enough for several strikes, one every 0.85 s or so once a block is in reach.
const WATCH_SECONDS = 6;
/// Height of the view above the miner: the far camera's and the close camera's, and between.
const CLOSER_THAN = 13.5;
/// A strike's shake moves the view by a few centimetres, never by a stride.
const SHAKE_AT_LEAST = 0.005;
/// A settled view still closes the last of its follow's gap, by less than a millimetre a frame.
const SETTLED_WITHIN = 0.001;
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

/// "mesh|material" of every batch the last frame drew.
const drawn = (page) => page.evaluate(() => window.__lodestride.frame.batches
  .filter((batch) => batch.count > 0).map((batch) => `${batch.mesh}|${batch.material}`));
const drawsMesh = (list, name) => list.some((entry) => entry.split('|')[0].endsWith(name));
const drawsMaterial = (list, name) => list.some((entry) => entry.split('|')[1].endsWith(name));

/// A save code whose store is `code`'s with `edit` applied to its document: what a returning
/// player pastes. The code is "LSAVE1:" + base64 of the document + ":" + its CRC-32 in hex.
function editedSaveCode(code, edit) {
  const body = code.slice('LSAVE1:'.length, code.lastIndexOf(':'));
  const document = JSON.parse(Buffer.from(body, 'base64').toString('utf8'));
  edit(document);
  const text = JSON.stringify(document);
  return `LSAVE1:${Buffer.from(text, 'utf8').toString('base64')}:${crc32(text).toString(16).padStart(8, '0')}`;
}

/// The tutorial done: its looks at the shops no longer take the view while the player mines.
const TUTORIAL_DONE = (document) => {
  Object.assign(document.ints, { MineTutorial3Shown: 1, MineTutorial4Shown: 1, MineTutorial5Shown: 1 });
};
/// Two pickaxe levels bought, the tutorial done, coins for the next level and a full backpack.
const RETURNING_PLAYER = (document) => {
  TUTORIAL_DONE(document);
  document.ints.MinePickaxeLevel = 2;
  Object.assign(document.strings, {
    MineCurrencyDouble: '200', MineOresInBackpack: Array(12).fill('Ore01').join(','), MineOresMined: 'Ore01,12;',
  });
};

async function importSaveCode(page, code) {
  await page.click('#save-button');
  await page.fill('#save-code', code);
  await Promise.all([page.waitForEvent('load', { timeout: LOAD_TIMEOUT }), page.click('#save-load')]);
  await waitForGame(page, 20);
}

/// For each pair of frames in which the miner did not move, how far the view moved: a still
/// miner's view moves only when a strike shakes it (the follow has caught up by then).
function viewMovesWhileStill(frames) {
  const apart = (a, b) => Math.hypot(...a.map((v, i) => v - b[i]));
  const moves = [];
  for (let i = 1; i < frames.length; i++) {
    if (apart(frames[i].miner, frames[i - 1].miner) < 1e-4) moves.push(apart(frames[i].camera, frames[i - 1].camera));
  }
  return moves;
}

export async function suite(browser, url) {
  const { context, page, errors } = await openPage(browser, url, PHONE);
  try {
    await runCase('visuals: onto a pile the view comes close; each strike shakes it and it settles between strikes', async () => {
      await waitForGame(page, 20);
      await importSaveCode(page, editedSaveCode(await page.evaluate(() => window.__lodestride.core.saveCode()), TUTORIAL_DONE));
      await page.waitForTimeout(1500);
      const start = await watchView(page, 0.3);
      const farHeight = heightAbove(start.frames.at(-1));
      await screenshot(page, 'visuals-start');
      // Well onto the pile, past its first column of blocks; where the miner stops with no block
      // in reach (pieces can lift it onto the pile), it walks on to another spot, as a player would.
      let mining = null;
      for (const spot of SPOTS_ON_THE_PILE) {
        const before = await gameState(page);
        await steerUntil(page, new Stick(page), spot,
          (state) => state.carried > before.carried && state.miner[0] < ON_THE_PILE_WEST_OF);
        // The brain blends for a moment; then the close camera holds. The page sounds once the
        // browser has let its audio run after the first gesture.
        await page.waitForTimeout(1200);
        await page.waitForFunction(() => window.__lodestride.sounds.context?.state === 'running', null,
          { timeout: LOAD_TIMEOUT, polling: 100 });
        mining = await watchView(page, WATCH_SECONDS);
        if (mining.strikes > 0) break;
      }
      const closeHeight = heightAbove(mining.frames.at(-1));
      check(farHeight > CLOSER_THAN && closeHeight < CLOSER_THAN,
        `the view stood ${farHeight.toFixed(2)} above the miner off the pile and ${closeHeight.toFixed(2)} on it, at ${mining.frames.at(-1).miner}`);
      const moves = viewMovesWhileStill(mining.frames);
      const shaken = moves.filter((d) => d > SHAKE_AT_LEAST).length;
      const settled = moves.filter((d) => d < SETTLED_WITHIN).length;
      check(mining.strikes > 0, 'no pickaxe clip started while the miner stood at the pile');
      check(moves.length > 10, `the miner stood still in only ${moves.length} of ${mining.frames.length} frames`);
      check(shaken > 0, `the view never moved in ${moves.length} frames of a still miner and ${mining.strikes} strikes`);
      check(settled > 0, `the view moved in every one of ${moves.length} frames of a still miner: it never settles`);
      check(Math.max(...moves) < SHAKE_AT_MOST, `a strike threw the view ${Math.max(...moves).toFixed(2)} units in a frame`);
      figures.push(`visuals: view ${farHeight.toFixed(1)} above the miner off the pile, ${closeHeight.toFixed(1)} on it; `
        + `${mining.strikes} strikes in ${WATCH_SECONDS} s; of ${moves.length} frames of a still miner the view shook in ${shaken} and stood in ${settled}`);
      // A fossil found on the way opens its screen over the view; the player puts it away.
      const putAway = page.locator('#hud button', { hasText: 'Put it away' });
      if (await putAway.count()) {
        await putAway.first().click();
        await page.waitForTimeout(400);
      }
      await screenshot(page, 'visuals-mining');
      check(errors.length === 0, `the page complained: ${errors.join('; ')}`);
    });

    await runCase('visuals: a returning player\'s full backpack is wrapped in its overlay; an upgrade puts a new pickaxe in hand with a burst', async () => {
      const code = editedSaveCode(await page.evaluate(() => window.__lodestride.core.saveCode()), RETURNING_PLAYER);
      await importSaveCode(page, code);
      const atStart = await gameState(page);
      check(atStart.carried === 12 && atStart.pickaxe_level === 2, `the imported game stands at ${JSON.stringify(atStart)}`);
      const before = await drawn(page);
      check(drawsMaterial(before, 'StackFull'), 'a full backpack is drawn without its overlay');
      check(!drawsMesh(before, 'PickaxeHead_Copper'), 'the second pickaxe shows before its level');
      await screenshot(page, 'visuals-full-stack');
      const burstsBefore = await page.evaluate(() => window.__lodestride.view.particles.spawned);
      await steerUntil(page, new Stick(page), PICKAXE_SHOP, (state) => state.pickaxe_level >= 3);
      await page.waitForTimeout(300);
      const after = await drawn(page);
      check(drawsMesh(after, 'PickaxeHead_Copper'), `level 3 draws no copper pickaxe head: ${after.join(', ')}`);
      const burst = (await page.evaluate(() => window.__lodestride.view.particles.spawned)) - burstsBefore;
      check(burst > 0, 'the new pickaxe came without a burst');
      await screenshot(page, 'visuals-shop');
      figures.push(`visuals: a full backpack drawn with its overlay; pickaxe level 3 bought at the shop draws the copper head, ${burst} particles`);
      check(errors.length === 0, `the page complained: ${errors.join('; ')}`);
    });
  } finally {
    await context.close();
  }
}
