// The sounds, heard as a player hears them: nothing before the first tap; after it, walking into
// a pile plays the pickaxe's clips and selling the coins', the music loop runs, and the Sound
// button stops every new sound and the music; a reload keeps the choice. What the page played is
// read from its own count of started buffer sources, by clip.
import {
  LOAD_TIMEOUT, runCase, check, openPage, waitForGame, gameState, Stick, steerUntil, tapToPlay,
} from './support.mjs';

/// The shipped level: the middle of zone 0's first pile, west of where the miner starts, and the
/// ore buyer's circle south-east of it.
const PILE = { x: 2, z: 0.5 };
const BUYER = { x: 11, z: -7.5 };

const started = (page) => page.evaluate(() => ({ ...window.__lodestride.sounds.started }));
const total = (counts, prefix = '') => Object.entries(counts)
  .filter(([clip]) => clip.startsWith(prefix)).reduce((sum, [, count]) => sum + count, 0);
const soundButton = (page) => page.locator('#hud button[data-name="Sound"]');
/// The HUD redraws the button in the frame the page follows the switch in.
const buttonSays = (page, text) => page.waitForFunction((wanted) => document
  .querySelector('#hud button[data-name="Sound"]')?.textContent.includes(wanted), text,
{ timeout: LOAD_TIMEOUT, polling: 100 });

/// Into the pile until `more` ores more are carried.
async function mine(page, more) {
  const start = await gameState(page);
  await steerUntil(page, new Stick(page), PILE, (now) => now.carried >= Math.min(start.carried + more, now.capacity));
}

async function sell(page) {
  const before = await gameState(page);
  await steerUntil(page, new Stick(page), BUYER, (now) => now.coins > before.coins);
}

async function waitForRunningSound(page) {
  await page.waitForFunction(() => window.__lodestride.sounds.context?.state === 'running', null,
    { timeout: LOAD_TIMEOUT, polling: 100 });
}

export async function suite(browser, url) {
  const { context, page, errors } = await openPage(browser, url);
  try {
    await runCase('sounds: nothing sounds before the first tap', async () => {
      await waitForGame(page, 20, { tap: false });
      const before = await page.evaluate(() => ({
        context: window.__lodestride.sounds.context, on: window.__lodestride.core.soundOn(),
      }));
      check(before.context === null, 'the page made an audio context before any gesture');
      check(before.on, 'a first visit starts with sound on');
    });

    await runCase('sounds: after the first tap walking into a pile plays the pickaxe, selling the coins', async () => {
      await tapToPlay(page);
      await mine(page, 3);
      await waitForRunningSound(page);
      await mine(page, 3);
      const afterMining = await started(page);
      check(total(afterMining, 'audio/clips/Mine') > 0, `no pickaxe clip started: ${JSON.stringify(afterMining)}`);
      check(total(afterMining, 'audio/clips/CollectOre') > 0, `no pick-up clip started: ${JSON.stringify(afterMining)}`);
      await sell(page);
      await page.waitForFunction(() => Object.keys(window.__lodestride.sounds.started)
        .some((clip) => clip.startsWith('audio/clips/SellOre')), null, { timeout: LOAD_TIMEOUT, polling: 100 });
      const fetched = await page.evaluate(() => performance.getEntriesByType('resource')
        .map((entry) => entry.name).filter((name) => name.includes('/sounds/')));
      check(fetched.length > 0 && fetched.every((name) => name.endsWith('.ogg')),
        `chromium plays Opus, so the .ogg files come: ${fetched.join(', ')}`);
      check(await page.evaluate(() => window.__lodestride.sounds.music !== null), 'the music loop is not playing');
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

    await runCase('sounds: the Sound button stops every new sound and the music', async () => {
      await soundButton(page).click();
      await buttonSays(page, 'Sound off');
      check(!(await page.evaluate(() => window.__lodestride.core.soundOn())), 'the core still plays sounds');
      const before = total(await started(page));
      // Strikes, three pieces picked up and a sale: each would have sounded.
      await mine(page, 3);
      await sell(page);
      const after = total(await started(page));
      check(after === before, `${after - before} sounds started while sound was off`);
      const music = await page.evaluate(() => window.__lodestride.sounds.musicGain.gain.value);
      check(music < 0.01, `the music still plays at gain ${music}`);
    });

    await runCase('sounds: a reload keeps sound off', async () => {
      await page.reload();
      await waitForGame(page, 20);
      check(!(await page.evaluate(() => window.__lodestride.core.soundOn())), 'sound came back on after the reload');
      await buttonSays(page, 'Sound off');
      await mine(page, 2);
      check(total(await started(page)) === 0, 'sounds started after the reload with sound off');
      await soundButton(page).click();
      await buttonSays(page, 'Sound on');
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });
  } finally {
    await context.close();
  }
}
