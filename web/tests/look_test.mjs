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
  } finally {
    await context.close();
  }
}
