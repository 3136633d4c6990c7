// Boots the page: loads the core, then every animation frame steps the game, reads what of its
// frame changed and draws it. Saves happen inside the core (to localStorage) when the page is hidden and
// every few seconds, so closing the tab loses at most those seconds. Any load failure is shown
// as a readable message instead of a blank canvas.
import { startCore } from './core.js';
import { downloadCore, nextTask, showGame } from './loading.js';
import { SceneView } from './scene_view.js';
import { Hud, addStyleSheets } from './hud.js';
import { attachControls } from './controls.js';
import { attachSaveDialog } from './save_dialog.js';
import { SoundPlayer } from './audio.js';

const AUTOSAVE_SECONDS = 5;
const LONGEST_STEP = 0.1;

function showMessage(text) {
  const message = document.getElementById('message');
  message.textContent = text;
  message.hidden = false;
}

async function loadCore(downloads) {
  let createGame;
  // The glue, like the other files of the core, is asked for once the loading screen has painted.
  await downloads.painted;
  try {
    ({ default: createGame } = await import('./wasm/lodestride.mjs'));
  } catch (error) {
    throw new Error(`The game could not be loaded: its code is missing (${error.message}).\nRun "make play" to build it.`);
  }
  return startCore(createGame, downloads);
}

/// Running means (over the last 600 frames or so) of the page's own CPU time per frame, in ms,
/// for the README's figures and the tests; and `recent`, the step, copy and render of each of
/// the last RECENT_FRAMES frames, frame n (counted from 0) at 3 * (n % RECENT_FRAMES).
const RECENT_FRAMES = 1024;
function makeStats() {
  const stats = {
    frames: 0, step: 0, copy: 0, render: 0, whole: 0, drawCalls: 0, recent: new Float32Array(3 * RECENT_FRAMES),
  };
  const mean = (old, value) => old + (value - old) / Math.min(stats.frames, 600);
  /// `whole` is the frame's every part: the step, the capture, the draw, the HUD and the sounds.
  stats.add = (step, copy, render, whole, calls) => {
    const at = 3 * (stats.frames % RECENT_FRAMES);
    stats.recent[at] = step;
    stats.recent[at + 1] = copy;
    stats.recent[at + 2] = render;
    stats.frames += 1;
    stats.step = mean(stats.step, step);
    stats.copy = mean(stats.copy, copy);
    stats.render = mean(stats.render, render);
    stats.whole = mean(stats.whole, whole);
    stats.drawCalls = calls;
  };
  return stats;
}

/// A buzz for the frame's haptic pulses. Some browsers have no Vibration API (iOS Safari), and
/// the others refuse it, with a console complaint, before the player has touched the page.
function vibrate(pulses) {
  if (!pulses.length || typeof navigator.vibrate !== 'function') return;
  if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
  navigator.vibrate(Math.max(...pulses.map(pulseMilliseconds)));
}

/// Pulse kinds as the core numbers them: a preset tap, a transient of some intensity, a plain buzz.
const PRESET = 0;
const TRANSIENT = 1;

function pulseMilliseconds(pulse) {
  if (pulse.kind === PRESET) return 20;
  if (pulse.kind === TRANSIENT) return Math.round(10 + 40 * Math.min(Math.max(pulse.intensity, 0), 1));
  return 120;
}

async function main() {
  // The renderer is set up and its shaders compiled while the core is still on its way, once the
  // loading screen shows; then the first frame's meshes are made, and only then is it drawn.
  const canvas = document.getElementById('view');
  const downloads = downloadCore();
  // A task after the paint, so the core's downloads are on the wire before the renderer starts.
  const viewReady = downloads.painted.then(nextTask).then(() => SceneView.create(canvas));
  const [core, view] = await Promise.all([loadCore(downloads), viewReady]);
  await nextTask();
  await view.prepare(core.capture());
  addStyleSheets(core.styleSheets());
  const hud = new Hud(document.getElementById('hud'), document.getElementById('world-labels'), core, view);
  attachControls(document.getElementById('stick-zone'), core);
  const saveDialog = attachSaveDialog(core);
  const sounds = new SoundPlayer(core);
  new ResizeObserver(() => view.resize()).observe(canvas);
  document.addEventListener('visibilitychange', () => core.pause(document.visibilityState === 'hidden' || saveDialog.open));
  window.addEventListener('pagehide', () => core.pause(true));

  const stats = makeStats();
  window.__lodestride = { core, stats, view, hud, sounds, frame: null };
  let last = performance.now();
  let sinceSave = 0;
  const frameOnce = (now) => {
    // The first animation frame may carry a time stamp from before `last` was read. While the
    // save dialog is open the game stands still: no step, no autosave, the page's animations held.
    const seconds = saveDialog.open ? 0 : Math.min(Math.max(now - last, 0) / 1000, LONGEST_STEP);
    last = now;
    const t0 = performance.now();
    if (!saveDialog.open) core.step(seconds);
    const t1 = performance.now();
    const frame = core.capture();
    view.takeMatrices(frame, core);
    const t2 = performance.now();
    const calls = view.draw(frame, frame.camera.present ? null : core.state().miner, seconds);
    const t3 = performance.now();
    hud.update(frame);
    vibrate(frame.vibrations);
    sounds.update(frame.sounds);
    stats.add(t1 - t0, t2 - t1, t3 - t2, performance.now() - t0, calls);
    stats.particles = view.particles.live;
    stats.particlesSpawned = view.particles.spawned;
    window.__lodestride.frame = frame;
    if (stats.frames === 1) saveDialog.showButton();
    sinceSave += seconds;
    if (sinceSave >= AUTOSAVE_SECONDS) {
      sinceSave = 0;
      core.autosave();
    }
  };
  const tick = (now) => {
    try {
      frameOnce(now);
      showGame();
    } catch (error) {
      console.warn(error);
      showMessage(`The game stopped (${error.message}).\nReload the page to go on from the last save.`);
      return;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

main().catch((error) => {
  console.warn(error);
  showMessage(error.message);
});
