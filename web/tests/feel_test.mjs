// How the game feels on a phone from empty storage: the "Save code" button waits for the first
// frame, mining throws dust in the struck ore's colour from a fixed pool and buzzes the phone
// within the draw-call budget, the guide arrow faces the camera and bobs over the backpack shop,
// the save dialog holds the game still however it is closed, readable upright and on its side,
// and the HUD's buttons read as the labels inside them and click back into the core.
import {
  PHONE, LANDSCAPE, LOAD_TIMEOUT, PLAY_TIMEOUT, figures, runCase, check, waitForGame, screenshot, Stick,
} from './support.mjs';

const DRAW_CALL_BUDGET = 40;
/// The shipped level's zone 0: the first pile lies west of the spawn, the backpack shop's pad
/// south-east of the buyer's; a spot near that pad but outside every circle.
const PILE = { x: 2, z: 0.5 };
const NEAR_THE_BACKPACK_SHOP = { x: 15, z: -9 };
const THUMB = 44;

/// A phone page whose navigator.vibrate records its calls (window.__buzzes), and whose .wasm is
/// held back until `release()`, so the page can be seen before the game runs.
async function openHeldPage(browser, url, options = PHONE) {
  const context = await browser.newContext(options);
  await context.addInitScript(() => {
    window.__buzzes = [];
    Object.defineProperty(navigator, 'vibrate', {
      configurable: true,
      value: (pattern) => {
        window.__buzzes.push(pattern);
        return true;
      },
    });
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  await page.route(/\.wasm$/, async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  return { context, page, errors, release };
}

/// From now on the page keeps, frame by frame, the bursts the core sent, what its particle pools
/// drew and the draw calls; and every core.pause call.
function recordFrames(page) {
  return page.evaluate(() => {
    const { core, view } = window.__lodestride;
    const { particles } = view;
    const record = {
      bursts: [], frames: [], pauses: [],
      spawnedBefore: particles.spawned, droppedBefore: particles.dropped,
      pools: [particles.chips.mesh, particles.sparkles.mesh],
    };
    const capture = core.capture;
    core.capture = () => {
      const frame = capture();
      record.bursts.push(...frame.particles);
      return frame;
    };
    const pause = core.pause;
    core.pause = (paused) => {
      record.pauses.push(paused);
      pause(paused);
    };
    const draw = view.draw.bind(view);
    view.draw = (...args) => {
      const calls = draw(...args);
      const chips = particles.chips.mesh;
      const sparkles = particles.sparkles.mesh;
      const shown = (mesh) => (mesh.visible ? mesh.count : 0);
      const colours = [];
      for (let i = 0; i < Math.min(particles.chips.live, 6); i++) {
        colours.push([...chips.instanceColor.array.slice(3 * i, 3 * i + 3)]);
      }
      record.frames.push({ live: particles.live, drawn: shown(chips) + shown(sparkles), calls, colours });
      return calls;
    };
    window.__feel = record;
  });
}

/// The standard sRGB curve, to compare what the page drew (linear) with what the core sent.
const linear = (c) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const sameColour = (a, b) => a.every((value, i) => Math.abs(value - b[i]) < 2e-3);

export async function suite(browser, url) {
  const { context, page, errors, release } = await openHeldPage(browser, url);
  try {
    await runCase('the Save code button stays hidden until the game draws its first frame', async () => {
      await page.waitForTimeout(500);
      const started = await page.evaluate(() => Boolean(window.__lodestride));
      const hidden = await page.locator('#save-button').isHidden();
      release();
      await waitForGame(page, 1);
      check(!started, 'the game started with its .wasm held back');
      check(hidden, 'the Save code button shows while the game loads');
      await page.locator('#save-button').waitFor({ state: 'visible', timeout: LOAD_TIMEOUT });
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

    await runCase('mining throws dust and buzzes the phone, within the draw-call budget', async () => {
      await recordFrames(page);
      await mineWithTheStick(page);
      const seen = await page.evaluate(() => {
        const { particles } = window.__lodestride.view;
        const record = window.__feel;
        return {
          bursts: record.bursts, frames: record.frames, buzzes: window.__buzzes,
          spawned: particles.spawned - record.spawnedBefore, dropped: particles.dropped - record.droppedBefore,
          samePools: record.pools[0] === particles.chips.mesh && record.pools[1] === particles.sparkles.mesh,
        };
      });
      const hits = seen.bursts.filter((burst) => /^HitEffect_/.test(burst.name));
      const flying = seen.frames.filter((frame) => frame.live > 0);
      const wanted = seen.bursts.reduce((sum, burst) => sum + burst.count * burst.plays, 0);
      const mostCalls = Math.max(...flying.map((frame) => frame.calls));
      const mostLive = Math.max(0, ...flying.map((frame) => frame.live));
      figures.push(`while mining: ${hits.length} hit bursts, ${seen.spawned} particles started `
        + `(${seen.dropped} refused), particles in ${flying.length} of ${seen.frames.length} frames (at most `
        + `${mostLive} at once), draw calls with particles flying at most ${mostCalls} (budget ${DRAW_CALL_BUDGET}), `
        + `${seen.buzzes.length} vibrations`);
      check(hits.length > 0, `no hit burst came while mining: ${JSON.stringify(seen.bursts.slice(0, 3))}`);
      check(flying.length > 0, 'no particle was drawn while blocks were struck');
      const misdrawn = seen.frames.find((frame) => frame.drawn !== frame.live);
      check(!misdrawn, `the pools drew other than the live particles: ${JSON.stringify(misdrawn)}`);
      check(seen.spawned + seen.dropped === wanted && seen.dropped === 0,
        `${wanted} particles asked for (count x plays), ${seen.spawned} started, ${seen.dropped} refused`);
      check(seen.samePools, 'the particle pools were replaced while mining');
      const hitColours = hits.map((burst) => burst.color.slice(0, 3).map(linear));
      const stray = flying.flatMap((frame) => frame.colours)
        .find((colour) => !hitColours.some((hit) => sameColour(hit, colour)));
      check(!stray, `a chip in colour ${JSON.stringify(stray)}, none of the struck ores' `
        + `${JSON.stringify(hitColours.slice(0, 3))}`);
      check(mostCalls <= DRAW_CALL_BUDGET, `${mostCalls} draw calls with particles flying`);
      check(seen.buzzes.length > 0, 'navigator.vibrate was never called while blocks were struck');
      check(seen.buzzes.every((ms) => Number.isFinite(ms) && ms > 0),
        `vibrations of ${JSON.stringify(seen.buzzes.slice(0, 5))}`);
    });

    await runCase('the guide arrow over the backpack shop faces the camera, points at its pad and bobs', async () => {
      await fillTheBackpackAndWalkNearTheShop(page);
      const arrow = await watchTheArrow(page, 1.5);
      await screenshot(page, 'guide-arrow');
      check(arrow.instances > 0, 'no guide arrow is drawn after the first full backpack');
      const heights = arrow.samples.map((sample) => sample.drawnY);
      const placed = new Set(arrow.samples.map((sample) => sample.placedY.toFixed(4)));
      const bob = Math.max(...heights) - Math.min(...heights);
      figures.push(`guide arrow: faces the camera at cosine ${arrow.worstFacing.toFixed(3)} (1 = square on), `
        + `tip at most ${arrow.worstAim === null ? '?' : arrow.worstAim.toFixed(1)} degrees off its pad on the `
        + `screen, bobs ${bob.toFixed(2)} units over ${arrow.samples.length} frames (1.5 s) around its place`);
      check(placed.size === 1, `the core moved the arrow while it was watched: ${[...placed]}`);
      check(bob > 0.2 && bob < 0.6, `the arrow bobs ${bob.toFixed(3)} units`);
      check(arrow.worstFacing > 0.99, `the arrow's face is turned from the camera (cosine ${arrow.worstFacing})`);
      check(arrow.worstAim !== null && arrow.padBelow, 'the arrow and the pad below it are not both on the screen');
      check(arrow.worstAim < 5, `the arrow's tip points ${arrow.worstAim.toFixed(1)} degrees off its pad on screen`);
    });

    await runCase('the save dialog holds the game still, and every way of closing it lets the game go on', async () => {
      const ways = [
        { name: 'Close', close: () => page.click('#save-dialog button[value="close"]') },
        { name: 'Escape', close: () => page.keyboard.press('Escape') },
        { name: 'a tap beside the panel', close: () => page.mouse.click(6, 6) },
      ];
      for (const way of ways) {
        try {
          await holdThenClose(page, way);
        } finally {
          // A failed way leaves the dialog open; the next starts from a closed one.
          await page.evaluate(() => document.getElementById('save-dialog').close());
        }
      }
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

    await runCase('the page hidden and shown behind the dialog, or the dialog closed on a hidden page, keeps it paused',
      async () => {
      await holdWithTheDialog(page);
      const pauses = await page.evaluate(async () => {
        const record = window.__feel;
        const dialog = document.getElementById('save-dialog');
        const show = (shown) => {
          if (shown) delete document.visibilityState;
          else Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
          document.dispatchEvent(new Event('visibilitychange'));
        };
        show(false);
        show(true);
        const shownBehindTheDialog = record.pauses.at(-1);
        show(false);
        const mark = record.pauses.length;
        const closed = new Promise((resolve) => dialog.addEventListener('close', resolve, { once: true }));
        dialog.close();
        await closed;
        const closedWhileHidden = record.pauses.slice(mark);
        show(true);
        return { shownBehindTheDialog, closedWhileHidden, shownAgain: record.pauses.at(-1) };
      });
      check(pauses.shownBehindTheDialog === true, 'the page showing again behind the open dialog resumed the core');
      check(!pauses.closedWhileHidden.includes(false),
        `closing the dialog on a hidden page resumed the core: ${JSON.stringify(pauses.closedWhileHidden)}`);
      check(pauses.shownAgain === false, 'the core stayed paused once the page showed again');
      });

    await runCase('a HUD button reads as the label inside it; a click on the vibration button reaches the core, '
      + 'which switches its label', async () => {
      const namesOf = () => page.$$eval('#hud button', (buttons) => buttons.map((button) => (
        button.textContent.trim() || button.getAttribute('aria-label') || '')));
      const names = await namesOf();
      check(names.length > 0 && names.every(Boolean), `HUD buttons named ${JSON.stringify(names)}`);
      const vibration = page.locator('#hud [data-name="Vibration"]');
      const shown = () => vibration.evaluate((button) => [...button.querySelectorAll(':scope > [data-name]')]
        .map((label) => label.dataset.name));
      const before = await shown();
      await vibration.click();
      const switched = await page.waitForFunction((old) => {
        const button = document.querySelector('#hud [data-name="Vibration"]');
        const labels = [...button.querySelectorAll(':scope > [data-name]')].map((label) => label.dataset.name);
        return labels.length === 1 && labels[0] !== old[0];
      }, before, { timeout: 10_000 }).then(() => true, () => false);
      const after = await shown();
      const inTheCore = await page.evaluate(() => {
        const { ui } = window.__lodestride.frame;
        const button = ui.findIndex((node) => node.name === 'Vibration');
        return ui.filter((node) => node.parent === button).map((node) => node.name);
      });
      figures.push(`HUD buttons: ${JSON.stringify(names)}; the vibration button showed ${JSON.stringify(before)}, `
        + `after a click ${JSON.stringify(after)} (the core's canvas: ${JSON.stringify(inTheCore)})`);
      check(JSON.stringify(before) === '["On"]', `the vibration button first shows ${JSON.stringify(before)}`);
      check(switched, `the vibration button still shows ${JSON.stringify(before)} after a click`);
      check(JSON.stringify(inTheCore) === JSON.stringify(after), `the page shows ${JSON.stringify(after)}, `
        + `the core's canvas ${JSON.stringify(inTheCore)}`);
    });
  } finally {
    await context.close();
  }
  await dialogFits(browser, url);
}

/// Walks the miner west into the first pile with the stick until it carries three pieces; takes
/// a screenshot the first time the page shows particles.
async function mineWithTheStick(page) {
  const stick = new Stick(page);
  const until = Date.now() + PLAY_TIMEOUT;
  let shot = false;
  await stick.press();
  try {
    for (;;) {
      const { state, live } = await page.evaluate(() => ({
        state: window.__lodestride.core.state(), live: window.__lodestride.stats.particles,
      }));
      if (live > 0 && !shot) {
        await screenshot(page, 'mining-dust');
        shot = true;
      }
      if (state.carried >= 3 && (shot || state.carried >= 6)) return;
      check(Date.now() < until, `gave up mining after ${PLAY_TIMEOUT / 1000} s; last state ${JSON.stringify(state)}`);
      await stick.push(PILE.x - 20 - state.miner[0], PILE.z - state.miner[2]);
      await page.waitForTimeout(150);
    }
  } finally {
    await stick.release();
  }
}

/// Straight through the core (1/60 s frames): into the pile until the backpack is full, which
/// shows the guide arrow, then near the backpack shop's pad; the page then draws on.
function fillTheBackpackAndWalkNearTheShop(page) {
  return page.evaluate(({ pile, near }) => {
    const { core } = window.__lodestride;
    const walk = (done, target) => {
      for (let i = 0; i < 60 * 120 && !done(core.state()); i++) {
        const { miner } = core.state();
        core.joystickDirection(target.x - miner[0], target.z - miner[2]);
        core.step(1 / 60);
        if (i % 10 === 0) core.capture();
      }
    };
    walk((state) => state.carried >= state.capacity, pile);
    walk((state) => Math.hypot(state.miner[0] - near.x, state.miner[2] - near.z) < 0.5, near);
    core.joystickDirection(0, 0);
  }, { pile: PILE, near: NEAR_THE_BACKPACK_SHOP });
}

/// Watches the guide arrow nearest the miner for `seconds` of the page's clock: where the core
/// placed it, where the page drew it, how square its face is to the camera, and how far on the
/// screen its tip points from the pad on the ground below it.
async function watchTheArrow(page, seconds) {
  await page.evaluate((span) => {
    const { view, core } = window.__lodestride;
    const watch = {
      samples: [], instances: 0, worstFacing: 1, worstAim: null, padBelow: false, from: view.clock, done: false,
    };
    window.__arrowWatch = watch;
    const draw = view.draw.bind(view);
    view.draw = (frame, ...rest) => {
      const calls = draw(frame, ...rest);
      const batch = frame.batches.find((b) => /GuideArrow$/.test(b.mesh));
      const group = [...view.groups.entries()].find(([key]) => /GuideArrow#/.test(key));
      if (watch.done || !batch || !group) return calls;
      const { mesh } = group[1];
      const miner = core.state().miner;
      const all = mesh.instanceMatrix.array;
      let best = 0;
      for (let i = 1; i < mesh.count; i++) {
        const distance = (k) => Math.hypot(all[16 * k + 12] - miner[0], all[16 * k + 14] + miner[2]);
        if (distance(i) < distance(best)) best = i;
      }
      const m = all.slice(16 * best, 16 * best + 16);
      const placedY = view.matrices[16 * (batch.first + best) + 13];
      const forward = view.camera.getWorldDirection(view.camera.position.clone());
      // Square on: the face's normal (local +z) straight against the camera's view direction.
      const facing = -(m[8] * forward.x + m[9] * forward.y + m[10] * forward.z) / Math.hypot(m[8], m[9], m[10]);
      // Half a unit from the middle towards the tip (local -y); view.project takes the core's z.
      const up = Math.hypot(m[4], m[5], m[6]) / 0.5;
      const middle = view.project([m[12], m[13], -m[14]]);
      const tip = view.project([m[12] - m[4] / up, m[13] - m[5] / up, -(m[14] - m[6] / up)]);
      const pad = view.project([m[12], 0, -m[14]]);
      watch.instances = mesh.count;
      watch.worstFacing = Math.min(watch.worstFacing, facing);
      if (tip && middle && pad) {
        const angle = (to) => Math.atan2(to[0] - middle[0], to[1] - middle[1]);
        const off = Math.abs(angle(tip) - angle(pad)) * (180 / Math.PI);
        watch.worstAim = Math.max(watch.worstAim ?? 0, Math.min(off, 360 - off));
        watch.padBelow = pad[1] > middle[1];
      }
      watch.samples.push({ drawnY: m[13], placedY });
      watch.done = view.clock - watch.from >= span;
      return calls;
    };
  }, seconds);
  await page.waitForFunction(() => window.__arrowWatch.done, null, { timeout: PLAY_TIMEOUT, polling: 250 });
  return page.evaluate(() => window.__arrowWatch);
}

/// Opens the save dialog, checks the game stands still behind it, closes it `way` and checks
/// the game goes on.
async function holdThenClose(page, way) {
  const held = await holdWithTheDialog(page);
  if (way.name === 'Close') await screenshot(page, 'save-dialog');
  check(held.after === held.before, `the game ran on from ${held.before} to ${held.after} s behind the dialog`);
  check(held.pauses.at(-1) === true, `opening the dialog did not pause the core: ${JSON.stringify(held.pauses)}`);
  await way.close();
  const closed = await page.waitForFunction(() => !document.getElementById('save-dialog').open, null,
    { timeout: 5000 }).then(() => true, () => false);
  check(closed, `${way.name} did not close the dialog`);
  await page.waitForFunction((from) => window.__lodestride.core.state().game_seconds > from, held.after,
    { timeout: LOAD_TIMEOUT, polling: 100 });
  const pauses = await page.evaluate(() => window.__feel.pauses);
  check(pauses.at(-1) === false, `closing with ${way.name} did not resume the core: ${JSON.stringify(pauses)}`);
  figures.push(`save dialog: game clock held at ${held.before.toFixed(2)} s over ${held.frames} frames, `
    + `going on after ${way.name}`);
}

/// Opens the save dialog and watches the game clock while a dozen frames are drawn behind it.
async function holdWithTheDialog(page) {
  await page.click('#save-button');
  await page.waitForFunction(() => document.getElementById('save-dialog').open, null, { timeout: LOAD_TIMEOUT });
  const before = await page.evaluate(() => ({
    seconds: window.__lodestride.core.state().game_seconds, frames: window.__lodestride.stats.frames,
  }));
  await page.waitForFunction((from) => window.__lodestride.stats.frames >= from + 12, before.frames,
    { timeout: LOAD_TIMEOUT, polling: 100 });
  return page.evaluate((start) => ({
    before: start.seconds, after: window.__lodestride.core.state().game_seconds,
    frames: window.__lodestride.stats.frames - start.frames, pauses: window.__feel.pauses,
  }), before);
}

/// The open dialog on a phone upright and on its side: the whole panel on the screen, every
/// button big enough for a thumb.
async function dialogFits(browser, url) {
  for (const [shape, options] of [['upright', PHONE], ['on its side', LANDSCAPE]]) {
    await runCase(`the save dialog fits a phone ${shape}, its buttons big enough for a thumb`, async () => {
      const context = await browser.newContext(options);
      try {
        const page = await context.newPage();
        await page.goto(url);
        await waitForGame(page, 2);
        await page.click('#save-button');
        const layout = await page.evaluate(() => {
          const rect = (element) => {
            const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
            return { left, top, right, bottom, width, height };
          };
          const dialog = document.getElementById('save-dialog');
          return {
            screen: { width: window.innerWidth, height: window.innerHeight },
            panel: rect(dialog),
            code: rect(document.getElementById('save-code')),
            buttons: [...dialog.querySelectorAll('button')].map((button) => ({ text: button.textContent,
              ...rect(button) })),
          };
        });
        await screenshot(page, `save-dialog-${shape.replace(/ /g, '-')}`);
        const { screen, panel } = layout;
        const size = (box) => `${Math.round(box.width)}x${Math.round(box.height)}`;
        figures.push(`save dialog ${shape} (${screen.width}x${screen.height}): panel ${size(panel)}, `
          + `buttons ${layout.buttons.map(size).join(' ')}`);
        check(panel.left >= 0 && panel.top >= 0 && panel.right <= screen.width && panel.bottom <= screen.height,
          `the panel ${JSON.stringify(panel)} leaves the ${screen.width}x${screen.height} screen`);
        check(layout.code.height >= 40 && layout.code.bottom <= panel.bottom,
          `the code box ${JSON.stringify(layout.code)}`);
        const small = layout.buttons.filter((button) => button.width < THUMB || button.height < THUMB
          || button.bottom > panel.bottom);
        check(small.length === 0, `buttons too small or cut off: ${JSON.stringify(small)}`);
      } finally {
        await context.close();
      }
    });
  }
}
