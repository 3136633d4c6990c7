// Fossils as a new player meets them on a phone: walking into zone 0's first pile digs up the
// bone buried in it, its screen opens over the game and "Put it away" closes it, and the HUD's
// museum button appears with its reward dot lit; the shell under the pile's next blocks jumps
// out when its block is mined, lands with a rim round it, and walking into it picks it up.
// After a reload the museum button is still there. The signpost by the spawn opens the
// foreman's letter once; closed by its button, it never opens again.
import {
  LOAD_TIMEOUT, PLAY_TIMEOUT, runCase, check, openPage, waitForGame, screenshot, Stick,
} from './support.mjs';

/// Where the shipped level buries zone 0's ground fossil and its collectable fossil.
const BONE = { x: 5, z: 1 };
const SHELL = { x: 5, z: -1 };
/// The signpost north of the spawn, and a spot back on the open ground south of it.
const SIGNPOST = { x: 13, z: 7.5 };
const AWAY = { x: 13, z: 3 };

const shown = (page, name) => page.evaluate((wanted) => [...document.querySelectorAll(`#hud [data-name="${wanted}"]`)]
  .some((element) => element.checkVisibility() && element.offsetWidth > 0), name);

const outlines = (page) => page.evaluate(() => window.__lodestride.frame?.outlines?.length ?? 0);

export async function suite(browser, url) {
  const { context, page, errors } = await openPage(browser, url);
  try {
    await waitForGame(page, 10);
    const stick = new Stick(page);

    await runCase('fossils: digging into the first pile uncovers the bone and its screen opens', async () => {
      check(!(await shown(page, 'MuseumButton')), 'the museum button shows before any fossil was found');
      await steerWhile(page, stick, BONE, async () => !(await shown(page, 'FossilScreen') && await shown(page, 'Close')));
      await screenshot(page, 'fossil-found');
    });

    await runCase('fossils: "Put it away" closes the screen and lights the museum button', async () => {
      await page.locator('#hud [data-name="FossilScreen"] [data-name="Close"]').click();
      await page.waitForFunction(() => ![...document.querySelectorAll('#hud [data-name="FossilScreen"] [data-name="Close"]')]
        .some((element) => element.checkVisibility()), null, { timeout: LOAD_TIMEOUT, polling: 100 });
      check(await shown(page, 'MuseumButton'), 'no museum button after putting the fossil away');
      check(await shown(page, 'Dot'), 'the museum button has no reward dot');
    });

    await runCase('fossils: the shell jumps out of its mined block, lands with a rim and is picked up', async () => {
      await steerWhile(page, stick, SHELL, async () => (await outlines(page)) === 0);
      await screenshot(page, 'fossil-outlined');
      const landed = await page.evaluate(() => {
        const [outline] = window.__lodestride.frame.outlines;
        return { x: outline.matrix[12], z: outline.matrix[14] };
      });
      await steerWhile(page, stick, landed, async () => (await outlines(page)) > 0);
    });

    await runCase('fossils: after a reload the museum button is still there', async () => {
      await page.evaluate(() => window.__lodestride.core.autosave());
      await page.reload();
      await waitForGame(page, 10);
      check(await shown(page, 'MuseumButton'), 'the museum button went with the reload');
      check(errors.length === 0, errors.join('\n'));
    });

    await runCase('fossils: the signpost opens the foreman\'s letter once', async () => {
      const letterShown = () => shown(page, 'Paper');
      await steerWhile(page, stick, SIGNPOST, async () => !(await letterShown()));
      await screenshot(page, 'letter');
      await page.locator('#hud [data-name="Paper"] [data-name="Close"]').click();
      await page.waitForFunction(() => ![...document.querySelectorAll('#hud [data-name="Paper"]')]
        .some((element) => element.checkVisibility()), null, { timeout: LOAD_TIMEOUT, polling: 100 });
      const near = (to) => async () => {
        const [x, , z] = (await page.evaluate(() => window.__lodestride.core.state())).miner;
        return Math.hypot(to.x - x, to.z - z) > 0.5;
      };
      await steerWhile(page, stick, AWAY, near(AWAY));
      await steerWhile(page, stick, SIGNPOST, near(SIGNPOST));
      check(!(await letterShown()), 'the letter opened a second time');
    });
  } finally {
    await context.close();
  }
}

/// Holds the stick toward `target` while `going()` (asked of the page between pushes) holds.
async function steerWhile(page, stick, target, going, timeout = PLAY_TIMEOUT) {
  const until = Date.now() + timeout;
  await stick.press();
  try {
    while (await going()) {
      check(Date.now() < until, `gave up after ${timeout / 1000} s steering toward ${JSON.stringify(target)}`);
      const [x, , z] = (await page.evaluate(() => window.__lodestride.core.state())).miner;
      await stick.push(target.x - x, target.z - z);
      await page.waitForTimeout(200);
    }
  } finally {
    await stick.release();
  }
}
