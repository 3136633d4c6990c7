// The first browser suite: the page loads cleanly and draws, the joystick mines and sells, coins
// survive a reload, an imported save code is not saved over, the draw calls and the module's
// memory after ten game minutes stay within budget, streamed blocks are never culled, and a
// missing file shows a message instead of a blank page.
import {
  PHONE, LANDSCAPE, LOAD_TIMEOUT, figures, note, runCase, check, openPage, waitForGame, gameState, screenshot,
  distinctColours, Stick, steerUntil, hudTexts, coinText,
} from './support.mjs';

/// The shipped level: the miner starts at (9, 0, 0), zone 0's first pile lies west (its middle
/// at about (2, 0.5)), the ore buyer's circle south-east at (11, -7.5).
const BUYER = { x: 11, z: -7.5 };
const PILE = { x: 2, z: 0.5 };
/// Between the buyer and the pickaxe shop (north-east of it), in neither circle.
const BESIDE_SHOPS = { x: 13.5, z: -4.5 };
const DRAW_CALL_BUDGET = 40;
const MEMORY_BUDGET = 64 * 1024 * 1024;
const TEN_MINUTES_OF_FRAMES = 36_000;

/// `frames` frames of 1/60 s played straight through the core, as fast as it goes: a player's
/// round of walking into the pile until the backpack is full, then to the buyer, saving every
/// ten game seconds. Answers the module's memory at the end.
function playRounds(page, from, frames) {
  return page.evaluate(({ first, count, pile, buyer }) => {
    const { core } = window.__lodestride;
    let target = pile;
    for (let i = first; i < first + count; i++) {
      if (i % 10 === 0) {
        const { miner, carried, capacity } = core.state();
        if (carried >= capacity) target = buyer;
        else if (carried === 0) target = pile;
        core.joystickDirection(target.x - miner[0], target.z - miner[2]);
        core.capture();
      }
      core.step(1 / 60);
      if (i % 600 === 0) core.autosave();
    }
    core.joystickDirection(0, 0);
    return core.memoryBytes();
  }, { first: from, count: frames, pile: PILE, buyer: BUYER });
}


export async function suite(browser, url) {
  await playSession(browser, url);
  await loadFailures(browser, url);
  await landscape(browser, url);
}

/// One phone session, in playing order: each case starts where the one before left the game.
async function playSession(browser, url) {
  const { context, page, errors } = await openPage(browser, url);
  let freshCode = '';
  let coinsBeforeReload = 0;
  try {
    await runCase('the page loads and runs without console errors', async () => {
      await waitForGame(page, 20);
      check(await page.locator('#message').isHidden(), `a message shows: ${await page.locator('#message').textContent()}`);
      freshCode = await page.evaluate(() => window.__lodestride.core.saveCode());
      check(freshCode.length > 0, 'a fresh game gives no save code');
      await screenshot(page, 'loaded');
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

    await runCase('the canvas is drawn (many distinct colours)', async () => {
      const colours = await distinctColours(page);
      figures.push(`distinct colours on the phone screen: ${colours}`);
      check(colours >= 200, `only ${colours} distinct colours: the scene is not drawn`);
    });

    await runCase('the joystick walks the miner into the first pile: it mines and carries ores', async () => {
      const start = await gameState(page);
      check(Array.isArray(start.miner), `the state has no miner: ${JSON.stringify(start)}`);
      const state = await steerUntil(page, new Stick(page), { x: start.miner[0] - 20, z: start.miner[2] },
        (now) => now.carried >= 3);
      figures.push(`carried after walking into the pile: ${state.carried} of ${state.capacity}`);
      await screenshot(page, 'mined');
    });

    await runCase('walking into the ore buyer raises the coin text in the HUD', async () => {
      const before = await gameState(page);
      const textBefore = coinText(await hudTexts(page));
      const sold = await steerUntil(page, new Stick(page), BUYER, (now) => now.coins > before.coins);
      check(textBefore !== null, `no coin text in the HUD: ${JSON.stringify(await hudTexts(page))}`);
      await page.waitForFunction((old) => {
        const items = [...document.querySelectorAll('#hud [data-name]')];
        const coins = items.find((item) => /coin|currency|money/i.test(item.dataset.name)
          && item.querySelector(':scope > .ui-text'));
        return coins && coins.querySelector(':scope > .ui-text').textContent !== old;
      }, textBefore, { timeout: LOAD_TIMEOUT, polling: 250 });
      figures.push(`coins after the first sale: ${sold.coins} (HUD "${textBefore}" -> "${coinText(await hudTexts(page))}")`);
      await screenshot(page, 'sold');
    });

    await runCase('the draw calls per frame stay within the budget', async () => {
      const stats = await page.evaluate(() => ({ ...window.__lodestride.stats }));
      figures.push(`draw calls per frame: ${stats.drawCalls} (budget ${DRAW_CALL_BUDGET})`);
      figures.push(`CPU ms per frame (running means over ${stats.frames} frames): core step ${stats.step.toFixed(3)}, `
        + `snapshot copy ${stats.copy.toFixed(3)}, render() ${stats.render.toFixed(3)}, whole frame ${stats.whole.toFixed(3)}`);
      note('frame', { frames: stats.frames, step: stats.step, copy: stats.copy, render: stats.render, whole: stats.whole,
        drawCalls: stats.drawCalls, drawCallBudget: DRAW_CALL_BUDGET });
      check(stats.drawCalls > 0 && stats.drawCalls <= DRAW_CALL_BUDGET, `${stats.drawCalls} draw calls`);
    });

    await runCase('every block streamed in is drawn: no instanced mesh is culled away', async () => {
      const seen = await page.evaluate(() => {
        const { view, frame } = window.__lodestride;
        let drawn = 0;
        let culled = 0;
        for (const group of view.groups.values()) {
          if (!group.mesh) continue;
          drawn += group.mesh.count;
          if (group.mesh.frustumCulled) culled += 1;
        }
        return { drawn, culled, instances: frame.instances };
      });
      figures.push(`instances drawn after the walk: ${seen.drawn} of ${seen.instances} in the frame`);
      check(seen.culled === 0, `${seen.culled} instanced meshes can be culled by a stale bounding sphere`);
      check(seen.drawn === seen.instances && seen.drawn > 0, `${seen.drawn} drawn of ${seen.instances}`);
    });

    await runCase('reloading the page keeps the coins', async () => {
      coinsBeforeReload = (await gameState(page)).coins;
      check(coinsBeforeReload > 0, 'no coins to keep');
      await page.reload();
      await waitForGame(page);
      const after = await gameState(page);
      check(after.coins === coinsBeforeReload, `coins ${coinsBeforeReload} before the reload, ${after.coins} after`);
    });

    await runCase('a bad save code is refused and a good one replaces the game for good', async () => {
      await page.click('#save-button');
      const shown = await page.inputValue('#save-code');
      check(shown.length > 0, 'the dialog shows no save code');
      await page.fill('#save-code', 'not a save code');
      await page.click('#save-load');
      const problem = await page.textContent('#save-problem');
      check(/cannot be loaded/.test(problem), `a bad code gave "${problem}"`);
      await page.fill('#save-code', freshCode);
      await Promise.all([page.waitForEvent('load', { timeout: LOAD_TIMEOUT }), page.click('#save-load')]);
      await waitForGame(page);
      const after = await gameState(page);
      check(after.coins === 0, `the imported fresh game has ${after.coins} coins: the old session saved over it`);
    });

    await runCase('the module\'s memory after ten game minutes stays within the budget', async () => {
      const before = await page.evaluate(() => window.__lodestride.core.memoryBytes());
      const byMinute = [];
      for (let done = 0; done < TEN_MINUTES_OF_FRAMES; done += 3600) {
        byMinute.push(await playRounds(page, done, 3600));
      }
      const state = await gameState(page);
      const after = await page.evaluate(() => window.__lodestride.core.memoryBytes());
      const mb = (bytes) => (bytes / 1048576).toFixed(1);
      figures.push(`WebAssembly memory: ${mb(before)} MB at the start, ${mb(after)} MB after ten game minutes `
        + `(budget ${mb(MEMORY_BUDGET)} MB; game at ${state.game_seconds.toFixed(0)} s, ${state.coins} coins; `
        + `by game minute: ${byMinute.map(mb).join(' ')} MB)`);
      note('memory', { start: before, afterTenMinutes: after, budget: MEMORY_BUDGET, gameSeconds: state.game_seconds });
      check(state.miner[1] > -1, `the miner left the ground: ${JSON.stringify(state.miner)}`);
      check(state.coins > 0, `ten minutes of play earned nothing: ${JSON.stringify(state)}`);
      check(after < MEMORY_BUDGET, `${mb(after)} MB`);
      await screenshot(page, 'ten-minutes');
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

  } finally {
    await context.close();
  }
}

/// Each file the page needs, missing in turn: the page must say so in words.
async function loadFailures(browser, url) {
  const cases = [
    { name: 'the .wasm', pattern: /\.wasm$/ },
    { name: 'the packed content (.data)', pattern: /\.data$/ },
    { name: 'the module\'s code', pattern: /\/assets\/lodestride[^/]*\.js$/ },
  ];
  for (const { name, pattern } of cases) {
    await runCase(`without ${name} the page shows a readable message`, async () => {
      const context = await browser.newContext(PHONE);
      try {
        const page = await context.newPage();
        let refused = 0;
        await page.route(pattern, (route) => {
          refused += 1;
          return route.fulfill({ status: 404, body: 'not found' });
        });
        await page.goto(url);
        await page.locator('#message').waitFor({ state: 'visible', timeout: LOAD_TIMEOUT });
        const text = await page.textContent('#message');
        check(refused > 0, `nothing asked for ${name}`);
        check(/^The game could not be loaded: /.test(text), `the message reads "${text}"`);
        figures.push(`message without ${name}: ${JSON.stringify(text)}`);
        await screenshot(page, `missing-${name.replace(/[^a-z]+/g, '-')}`);
      } finally {
        await context.close();
      }
    });
  }
}

/// A wide screen: the game and its HUD show, and once a sale has opened the shops, their
/// prices hang over them (a portrait phone's narrow view leaves them just off its left edge).
async function landscape(browser, url) {
  const { context, page, errors } = await openPage(browser, url, LANDSCAPE);
  try {
    await runCase('a landscape screen shows the game and its HUD', async () => {
      await waitForGame(page, 10);
      const colours = await distinctColours(page);
      const hud = await hudTexts(page);
      await screenshot(page, 'landscape');
      check(colours >= 200, `only ${colours} distinct colours`);
      check(hud.length > 0, 'no HUD');
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

    await runCase('prices show as labels over the buildings in view', async () => {
      await playRounds(page, 0, 2400);
      await steerUntil(page, new Stick(page), BESIDE_SHOPS,
        (now) => Math.hypot(now.miner[0] - BESIDE_SHOPS.x, now.miner[2] - BESIDE_SHOPS.z) < 1);
      const texts = await page.evaluate(() => window.__lodestride.frame.worldTexts.map((text) => text.text));
      check(texts.length > 0, 'the frame has no world texts once buildings are open');
      await page.waitForFunction((wanted) => [...document.querySelectorAll('.world-label')]
        .some((label) => wanted.includes(label.textContent)), texts, { timeout: LOAD_TIMEOUT, polling: 250 });
      const shown = await page.$$eval('.world-label', (labels) => labels.map((label) => label.textContent));
      figures.push(`world labels on the screen beside the shops: ${JSON.stringify(shown)} of ${JSON.stringify(texts)}`);
      await screenshot(page, 'labels');
    });
  } finally {
    await context.close();
  }
}
