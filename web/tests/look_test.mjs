// How the mine looks on a phone: the sun throws soft shadows from a shadow box that follows the
// spot the camera looks at, the haze into the distance is the sky's colour, and the miner's
// pickaxe is posed by the core's swing, not standing still in its hand. Screenshots of the spawn
// and of the miner walking go to test-results/ for the eye.
import {
  PHONE, figures, runCase, check, waitForGame, screenshot, openPage, gameState, steerUntil, Stick,
} from './support.mjs';

/// three.js's number for PCFShadowMap, whose filter is soft when the shadow's radius is over 1.
const PCF = 1;
/// The shipped level's zone 0: a spot south of the spawn, clear of the piles.
const SOUTH_OF_THE_SPAWN = { x: 6, z: -6 };
/// Long enough for the view to come to rest after the miner stops.
const SETTLE_MS = 2000;

/// The sun, its shadow box and the haze as the page set them for the last frame drawn.
const readLook = (page) => page.evaluate(() => {
  const { view } = window.__lodestride;
  const { renderer, scene, look } = view;
  const { sun } = look;
  const clear = renderer.getClearColor(view.color.clone()).getHex();
  const casters = scene.children.filter((object) => object.isInstancedMesh && object.visible && object.castShadow);
  return {
    enabled: renderer.shadowMap.enabled, type: renderer.shadowMap.type, sunCasts: sun.castShadow,
    mapDrawn: Boolean(sun.shadow.map && sun.shadow.map.texture), target: sun.target.position.toArray(),
    span: sun.shadow.camera.right, softness: sun.shadow.radius, casters: casters.length, calls: renderer.info.render.calls,
    fog: scene.fog ? { color: scene.fog.color.getHex(), near: scene.fog.near, far: scene.fog.far } : null, clear,
    camera: view.camera.position.toArray(),
  };
});

/// The pickaxe head's world matrix in each of `frames` frames, read from the matrices the frame
/// brought (the batch of its material).
const pickaxeMatrices = (page, frames) => page.evaluate((count) => new Promise((resolve) => {
  const seen = [];
  const { view } = window.__lodestride;
  const take = () => {
    const batch = window.__lodestride.frame?.batches.find((entry) => entry.material.endsWith('Pickaxe_Head'));
    if (batch) seen.push(Array.from(view.matrices.subarray(16 * batch.first, 16 * batch.first + 16)));
    if (seen.length >= count) resolve(seen);
    else requestAnimationFrame(take);
  };
  requestAnimationFrame(take);
}), frames);

/// For each of `frames` frames: whether the shadow pass was drawn, and whether anything that
/// throws a shadow stood elsewhere than in the frame before.
const shadowPasses = (page, frames) => page.evaluate((count) => new Promise((resolve) => {
  const { view } = window.__lodestride;
  const { shadowMap } = view.renderer;
  const casters = () => view.placed.filter((place) => place.group.mesh.castShadow)
    .flatMap(({ batch }) => Array.from(view.matrices.subarray(16 * batch.first, 16 * (batch.first + batch.count))));
  const seen = [];
  let last = null;
  const render = shadowMap.render;
  shadowMap.render = (...args) => {
    const now = casters();
    const moved = last !== null && (now.length !== last.length || now.some((value, k) => value !== last[k]));
    if (last !== null) seen.push({ drawn: shadowMap.autoUpdate || shadowMap.needsUpdate, moved });
    last = now;
    if (seen.length >= count) {
      shadowMap.render = render;
      resolve(seen);
    }
    render.apply(shadowMap, args);
  };
}), frames);

/// How many of `passes` frames moved a caster and left the shadow map as it was.
const stalePasses = (passes) => passes.filter((frame) => frame.moved && !frame.drawn).length;

const groundDistance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);

export async function suite(browser, url) {
  const { context, page, errors } = await openPage(browser, url, PHONE);
  try {
    await waitForGame(page, 10);
    await runCase('the sun throws soft shadows from a box round the spot in view, and the haze is the sky', async () => {
      const look = await readLook(page);
      await screenshot(page, 'look-spawn');
      figures.push(`look: ${look.casters} shadow-casting batches, shadow box ${(2 * look.span).toFixed(1)} units `
        + `across, haze from ${look.fog?.near.toFixed(1)} to ${look.fog?.far.toFixed(1)} units, ${look.calls} draw calls`);
      check(look.enabled && look.type === PCF && look.softness > 1,
        `shadow map enabled ${look.enabled}, type ${look.type}, edge ${look.softness} texels`);
      check(look.sunCasts && look.mapDrawn, 'the sun casts no shadow or its shadow map was never drawn');
      check(look.casters > 0, 'no batch throws a shadow');
      check(look.fog && look.fog.color === look.clear, `haze ${JSON.stringify(look.fog)} against the sky ${look.clear.toString(16)}`);
      check(look.fog.near > 0 && look.fog.far > look.fog.near, `haze ${JSON.stringify(look.fog)}`);
      const state = await gameState(page);
      check(groundDistance(look.target, [state.miner[0], 0, -state.miner[2]]) < look.span / 2,
        `the shadow box's centre ${look.target} is far from the miner at ${state.miner}`);
    });

    await runCase('the miner swings its pickaxe: the head moves between frames of a swing', async () => {
      const matrices = await pickaxeMatrices(page, 24);
      check(matrices.length === 24, `the pickaxe was drawn in ${matrices.length} of 24 frames`);
      const moved = matrices.some((m) => m.some((value, k) => Math.abs(value - matrices[0][k]) > 1e-3));
      check(moved, 'the pickaxe head stood still through 24 frames beside the blocks');
      const stale = stalePasses(await shadowPasses(page, 24));
      check(stale === 0, `the pickaxe swung in ${stale} frames whose shadow map was not drawn again`);
    });

    await runCase('walking away, the shadow box follows the camera', async () => {
      const before = await readLook(page);
      await steerUntil(page, new Stick(page), SOUTH_OF_THE_SPAWN,
        (state) => Math.hypot(state.miner[0] - SOUTH_OF_THE_SPAWN.x, state.miner[2] - SOUTH_OF_THE_SPAWN.z) < 2.5);
      await screenshot(page, 'look-walked');
      const after = await readLook(page);
      const state = await gameState(page);
      // Off the pile the far camera takes over, so the view backs away as it follows: the box
      // keeps to the miner the view is on, not to the camera's own moves.
      const moved = groundDistance(before.target, after.target);
      const fromMiner = groundDistance(after.target, [state.miner[0], 0, -state.miner[2]]);
      check(moved > 2 && fromMiner < after.span / 2,
        `the shadow box moved ${moved.toFixed(2)} units and stands ${fromMiner.toFixed(2)} from the miner (half its span ${(after.span / 2).toFixed(2)})`);
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

    await runCase('the shadow map is drawn again in every frame the miner walks, and in none while the game stands still', async () => {
      const stick = new Stick(page);
      await stick.press();
      await stick.push(1, -1);
      const walking = await shadowPasses(page, 30);
      await stick.release();
      // Held, the game still lets the view settle onto the miner for a moment.
      await page.evaluate(() => window.__lodestride.core.pause(true));
      await page.waitForTimeout(SETTLE_MS);
      const still = await shadowPasses(page, 20);
      await page.evaluate(() => window.__lodestride.core.pause(false));
      const stale = stalePasses(walking);
      figures.push(`shadow pass: drawn in ${walking.filter((frame) => frame.drawn).length} of ${walking.length} frames walking, `
        + `${still.filter((frame) => frame.drawn).length} of ${still.length} standing still`);
      check(walking.some((frame) => frame.moved), 'the miner did not move while the stick was held');
      check(stale === 0, `the miner moved in ${stale} frames whose shadow map was not drawn again`);
      check(still.every((frame) => !frame.drawn), 'the shadow map was drawn again while nothing moved');
    });
  } finally {
    await context.close();
  }
}
