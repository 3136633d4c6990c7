// A new player's first minutes on a phone, from empty storage: the ore buyer shows before the
// first backpack is full, walking from shop to shop pays only into the shop the miner stops on,
// and the world's edge never shows the empty background from the follow camera.
import {
  PHONE, LANDSCAPE, LOAD_TIMEOUT, figures, runCase, check, openPage, waitForGame, gameState, screenshot,
  Stick, steerUntil,
} from './support.mjs';

/// Zone 0 of the shipped level: the first pile west of the spawn, the buyer's pad nearest the
/// rock, the three shops round it in a diamond.
const PILE = { x: 2, z: 0.5 };
const PADS = {
  buyer: { x: 11, z: -7.5 },
  pickaxe: { x: 16.5, z: -2.5, level: 'pickaxe_level', price: 'pickaxe_price' },
  stack: { x: 16.5, z: -12.5, level: 'stack_level', price: 'stack_price' },
  idle: { x: 21.5, z: -7.5, level: 'idle_miner_level', price: 'idle_miner_price' },
};
const SHOPS = ['pickaxe', 'stack', 'idle'];
/// Coins enough to pay into a shop on arriving at it.
const COINS_FOR_A_WALK = 30;
/// The buyer's stall stands between its pad and the idle miner's: a player walks round it.
const AROUND_THE_BUYER = { idle: [{ x: 13.5, z: -4.5 }] };
const WAYPOINT = 1.0;
/// The level's corners, just inside its walls, and the ways between them that stay off the rock.
const EXTREMES = [
  { name: 'north-east', way: [{ x: 27.4, z: 9.4 }] },
  { name: 'north-west', way: [{ x: 10, z: 8.6 }, { x: -15.4, z: 8.6 }, { x: -15.4, z: 9.4 }] },
  { name: 'south-west', way: [{ x: -15, z: -175.4 }] },
  { name: 'south-east', way: [{ x: 27.4, z: -175.4 }] },
];
const SETTLE_FRAMES = 180;
/// A circle's radius and the miner's: farther from a pad than this, the miner is out of its circle.
const LEFT_A_CIRCLE = 1.5 + 0.4 + 0.1;
/// Well inside a circle: the stick, read four times a second, would circle round a finer point.
const ON_THE_PAD = 1.0;

const near = (state, pad, within = 0.6) => Math.hypot(state.miner[0] - pad.x, state.miner[2] - pad.z) < within;
const shopStanding = (state) => Object.fromEntries(SHOPS.map((shop) => [shop,
  { level: state[PADS[shop].level], price: state[PADS[shop].price] }]));

/// Records, frame by frame in the page, the carried count at the first frame whose batches hold
/// the ore buyer's model, and the frame the backpack first fills.
function watchTheBuyer(page) {
  return page.evaluate(() => {
    const watch = { buyerAt: null, fullAt: null, frames: 0 };
    window.__buyerWatch = watch;
    const look = () => {
      const { frame, core } = window.__lodestride;
      if (frame) {
        watch.frames += 1;
        const state = core.state();
        const drawn = frame.batches.some((batch) => /OreBuyer$/.test(batch.mesh) && batch.count > 0);
        if (drawn && watch.buyerAt === null) watch.buyerAt = { carried: state.carried, capacity: state.capacity };
        if (state.carried >= state.capacity && watch.fullAt === null) watch.fullAt = { carried: state.carried, drawn };
      }
      if (watch.fullAt === null) requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });
}

/// Rounds of mining and selling played straight through the core (1/60 s frames), until the
/// player holds `coins`: to the nearest block drawn until the backpack is full, then to the buyer.
function earn(page, coins) {
  return page.evaluate(({ wanted, buyer }) => {
    const { core } = window.__lodestride;
    let matrices = new Float32Array(0);
    const nearestBlock = (at) => {
      const frame = core.capture();
      if (matrices.length < 16 * frame.instances) matrices = new Float32Array(16 * frame.instances);
      core.copyMatrices(matrices, frame.instances);
      let best = null;
      for (const batch of frame.batches) {
        if (!/BlockBody$/.test(batch.mesh)) continue;
        for (let i = batch.first; i < batch.first + batch.count; i++) {
          const x = matrices[16 * i + 12];
          const z = matrices[16 * i + 14];
          const d = Math.hypot(x - at[0], z - at[2]);
          if (!best || d < best.d) best = { x, z, d };
        }
      }
      return best;
    };
    let selling = false;
    for (let i = 0; i < 60 * 60 * 10; i++) {
      if (i % 10 === 0) {
        const { miner, carried, capacity, coins: held } = core.state();
        if (held >= wanted && carried === 0) break;
        if (carried >= capacity) selling = true;
        else if (carried === 0) selling = false;
        const target = selling ? buyer : nearestBlock(miner);
        if (target) core.joystickDirection(target.x - miner[0], target.z - miner[2]);
      }
      core.step(1 / 60);
    }
    core.joystickDirection(0, 0);
    return core.state();
  }, { wanted: coins, buyer: PADS.buyer });
}

/// Walks the miner straight through the core along `way`, each point in turn, then lets the
/// follow camera settle; answers where the miner ended.
function walkThroughTheCore(page, way) {
  return page.evaluate(({ points, settle }) => {
    const { core } = window.__lodestride;
    for (const point of points) {
      for (let i = 0; i < 60 * 90; i++) {
        const { miner } = core.state();
        const dx = point.x - miner[0];
        const dz = point.z - miner[2];
        if (Math.hypot(dx, dz) < 0.5) break;
        core.joystickDirection(dx, dz);
        core.step(1 / 60);
        if (i % 10 === 0) core.capture();
      }
    }
    core.joystickDirection(0, 0);
    for (let i = 0; i < settle; i++) core.step(1 / 60);
    return core.state().miner;
  }, { points: way, settle: SETTLE_FRAMES });
}

/// Pixels in a band `band` pixels wide along the screen's edges within `tolerance` of `colour`
/// (sRGB 0..1), counted by the page from a screenshot.
async function edgePixelsOfColour(page, colour, band = 3, tolerance = 8) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async ({ data, rgb, width, slack }) => {
    const blob = await (await fetch(`data:image/png;base64,${data}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const { data: pixels } = context.getImageData(0, 0, bitmap.width, bitmap.height);
    const wanted = rgb.slice(0, 3).map((c) => Math.round(255 * c));
    let matching = 0;
    let edge = 0;
    for (let y = 0; y < bitmap.height; y++) {
      for (let x = 0; x < bitmap.width; x++) {
        if (x >= width && y >= width && x < bitmap.width - width && y < bitmap.height - width) continue;
        edge += 1;
        const i = 4 * (y * bitmap.width + x);
        if (wanted.every((c, k) => Math.abs(pixels[i + k] - c) <= slack)) matching += 1;
      }
    }
    return { matching, edge };
  }, { data: png, rgb: colour, width: band, slack: tolerance });
}

async function waitForDrawnFrames(page, count) {
  const from = await page.evaluate(() => window.__lodestride.stats.frames);
  await page.waitForFunction((n) => window.__lodestride.stats.frames >= n, from + count,
    { timeout: LOAD_TIMEOUT, polling: 100 });
}

export async function suite(browser, url) {
  const { context, page, errors } = await openPage(browser, url, PHONE);
  try {
    await runCase('from empty storage the ore buyer is drawn before the first backpack is full', async () => {
      await waitForGame(page, 10);
      const start = await gameState(page);
      check(start.coins === 0 && start.carried === 0, `not a fresh game: ${JSON.stringify(start)}`);
      await watchTheBuyer(page);
      await steerUntil(page, new Stick(page), PILE, (now) => now.carried >= now.capacity);
      await page.waitForFunction(() => window.__buyerWatch.fullAt !== null, null, { timeout: LOAD_TIMEOUT });
      const watch = await page.evaluate(() => window.__buyerWatch);
      figures.push(`the buyer first drawn with ${watch.buyerAt && watch.buyerAt.carried} of `
        + `${watch.buyerAt && watch.buyerAt.capacity} ores carried (watched over ${watch.frames} frames)`);
      check(watch.buyerAt !== null, 'the backpack filled and the buyer was never drawn');
      check(watch.buyerAt.carried < watch.buyerAt.capacity, `the buyer showed only with ${watch.buyerAt.carried} carried`);
      check(watch.fullAt.drawn, 'the buyer was not drawn when the backpack filled');
      await screenshot(page, 'first-backpack-full');
    });

    await runCase('walking from the buyer to each shop in turn pays only into the shop the miner stops on', async () => {
      await steerUntil(page, new Stick(page), PADS.buyer, (now) => now.carried === 0 && now.coins > 0);
      const paid = [];
      for (const shop of SHOPS) {
        const earned = await earn(page, COINS_FOR_A_WALK);
        check(earned.coins >= COINS_FOR_A_WALK, `earned only ${earned.coins} coins: ${JSON.stringify(earned)}`);
        await steerUntil(page, new Stick(page), PADS.buyer, (now) => near(now, PADS.buyer));
        const way = [...(AROUND_THE_BUYER[shop] || []), PADS[shop]];
        const left = await steerUntil(page, new Stick(page), way[0], (now) => !near(now, PADS.buyer, LEFT_A_CIRCLE));
        const before = shopStanding(left);
        for (const point of way) {
          const last = point === PADS[shop];
          await steerUntil(page, new Stick(page), point, (now) => near(now, point, last ? ON_THE_PAD : WAYPOINT));
        }
        await page.waitForTimeout(300);
        const arrived = await gameState(page);
        const after = shopStanding(arrived);
        for (const other of SHOPS) {
          const same = before[other].level === after[other].level && before[other].price === after[other].price;
          if (other === shop) check(!same, `standing on the ${shop} pad paid nothing into it: ${JSON.stringify(arrived)}`);
          else check(same, `the walk to the ${shop} pad paid into the ${other} shop: `
            + `${JSON.stringify(before[other])} -> ${JSON.stringify(after[other])}`);
        }
        paid.push(`${shop} ${JSON.stringify(before[shop])} -> ${JSON.stringify(after[shop])}`);
      }
      figures.push(`from the buyer to each shop: ${paid.join('; ')}`);
      await screenshot(page, 'shops');
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

    await runCase('at the level\'s corners the follow camera shows no empty background at the screen\'s edges', async () => {
      const seen = [];
      for (const extreme of EXTREMES) {
        const at = await walkThroughTheCore(page, extreme.way);
        for (const [shape, viewport] of [['portrait', PHONE.viewport], ['landscape', LANDSCAPE.viewport]]) {
          await page.setViewportSize(viewport);
          await waitForDrawnFrames(page, 3);
          // What the renderer clears to is what shows where nothing is drawn.
          const background = await page.evaluate(() => {
            const { view } = window.__lodestride;
            const clear = view.renderer.getClearColor(view.color.clone());
            const hex = clear.getHex();
            return [(hex >> 16 & 255) / 255, (hex >> 8 & 255) / 255, (hex & 255) / 255];
          });
          const { matching, edge } = await edgePixelsOfColour(page, background);
          await screenshot(page, `edge-${extreme.name}-${shape}`);
          seen.push(`${extreme.name} ${shape} at (${at[0].toFixed(1)}, ${at[2].toFixed(1)}): ${matching} of ${edge}`);
          check(matching === 0, `${extreme.name}, ${shape}: ${matching} of ${edge} edge pixels show the background`);
        }
        await page.setViewportSize(PHONE.viewport);
      }
      figures.push(`edge pixels of the clear colour at the corners: ${seen.join('; ')}`);
    });
  } finally {
    await context.close();
  }
}
