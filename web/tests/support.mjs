// What every browser test file shares: the built page (web/dist) served on the loopback, headless
// Debian chromium, a page that records its console errors, the finger on the floating stick,
// and the cases' results and figures. Each test file exports `suite(browser, url)`; run.mjs
// runs them all in one browser.
// Headless WebGL is software rendering: frames are slow, so every wait is generous and every
// check reads the game's own state (window.__lodestride) rather than timing.
import { createServer } from 'node:http';
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
export const DIST = join(here, '..', 'dist');
export const RESULTS = join(here, '..', 'test-results');
export const CHROMIUM = '/usr/bin/chromium';
export const PHONE = { viewport: { width: 390, height: 740 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
export const LANDSCAPE = { viewport: { width: 800, height: 420 }, deviceScaleFactor: 1 };
export const LOAD_TIMEOUT = 90_000;
export const PLAY_TIMEOUT = 180_000;

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.json': 'application/json', '.ogg': 'audio/ogg', '.m4a': 'audio/mp4',
};

/// web/dist on a free port of the loopback.
export const serveDist = () => serveFolders({ '/': DIST });

/// Folders on a free port of the loopback, each under its URL prefix ({ '/three/': folder });
/// the longest prefix that fits a request serves it. `headers` go with every file.
export function serveFolders(mounts, headers = {}) {
  const prefixes = Object.keys(mounts).sort((a, b) => b.length - a.length);
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const prefix = prefixes.find((start) => path.startsWith(start)) ?? '/';
    const local = path.slice(prefix.length);
    const file = join(mounts[prefix], local === '' || local.endsWith('/') ? `${local}index.html` : local);
    try {
      const body = await readFile(file);
      response.writeHead(200, { ...headers, 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end('not found');
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

export const results = [];
/// The lines printed after the cases, and the same figures by name for the README's report
/// (run.mjs writes both to test-results/figures.json; web_report.mjs reads them).
export const figures = [];
export const measured = {};

export function note(name, values) {
  measured[name] = values;
}

export async function runCase(name, body) {
  const started = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`ok    ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  } catch (error) {
    results.push({ name, ok: false });
    console.log(`FAIL  ${name}: ${error.stack || error}`);
  }
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

/// A page that records every console error and uncaught exception.
export async function openPage(browser, url, options = PHONE) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  await page.goto(url);
  return { context, page, errors };
}

/// Waits for the game's first frames, then taps the start screen away as a player does first
/// (`tap` false leaves it open).
export async function waitForGame(page, frames = 5, { tap = true } = {}) {
  await page.waitForFunction((n) => window.__lodestride && window.__lodestride.stats.frames >= n, frames,
    { timeout: LOAD_TIMEOUT, polling: 250 });
  if (tap) await tapToPlay(page);
}

/// Taps the "Tap to play" screen, when it shows, and waits until it has gone.
export async function tapToPlay(page) {
  const target = page.locator('#hud [data-name="TapTarget"]');
  if ((await target.count()) === 0) return;
  await target.click();
  await target.waitFor({ state: 'detached', timeout: LOAD_TIMEOUT });
}

export const gameState = (page) => page.evaluate(() => window.__lodestride.core.state());

export async function screenshot(page, name) {
  await page.screenshot({ path: join(RESULTS, `${name}.png`) });
}

/// Distinct colours in a screenshot of the page, counted by the page itself from the PNG.
export async function distinctColours(page) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const blob = await (await fetch(`data:image/png;base64,${data}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length; i += 4) seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return seen.size;
  }, png);
}

/// The finger on the floating stick: it goes down in the middle of the stick zone and is then
/// pushed `reach` pixels toward a world direction (east is screen right, north screen up).
export class Stick {
  constructor(page) {
    this.page = page;
    this.centre = null;
  }

  async press() {
    const box = await this.page.locator('#stick-zone').boundingBox();
    this.centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await this.page.mouse.move(this.centre.x, this.centre.y);
    await this.page.mouse.down();
  }

  async push(east, north, reach = 60) {
    const length = Math.hypot(east, north) || 1;
    await this.page.mouse.move(this.centre.x + (reach * east) / length, this.centre.y - (reach * north) / length,
      { steps: 3 });
  }

  async release() {
    await this.page.mouse.up();
  }
}

/// Steers the miner toward `target` until `done(state)` holds, reading its position each turn.
export async function steerUntil(page, stick, target, done, timeout = PLAY_TIMEOUT) {
  const until = Date.now() + timeout;
  await stick.press();
  try {
    for (;;) {
      const state = await gameState(page);
      if (done(state)) return state;
      check(Date.now() < until, `gave up after ${timeout / 1000} s; last state ${JSON.stringify(state)}`);
      const [x, , z] = state.miner;
      await stick.push(target.x - x, target.z - z);
      await page.waitForTimeout(250);
    }
  } finally {
    await stick.release();
  }
}

/// Every HUD widget with a text of its own: its name (`data-name`) and the text it shows.
export const hudTexts = (page) => page.$$eval('#hud [data-name]', (items) => items
  .filter((item) => item.querySelector(':scope > .ui-text'))
  .map((item) => ({ name: item.dataset.name, text: item.querySelector(':scope > .ui-text').textContent })));

export function coinText(texts) {
  const item = texts.find((entry) => /coin|currency|money/i.test(entry.name));
  return item ? item.text : null;
}


const SERVE = join(here, '..', 'serve.mjs');

/// The `make play` server (serve.mjs) on a free port: `lan` opens it to every interface as
/// `make play LAN=1` does. Answers its loopback address (`url`, `port`), what it printed, and
/// `close()`.
export function startPlayServer({ lan = false } = {}) {
  const child = spawn(process.execPath, [SERVE, '--port', '0', ...(lan ? ['--lan'] : [])],
    { stdio: ['ignore', 'pipe', 'pipe'] });
  // A runner that dies in the middle takes its server with it.
  const stray = () => child.kill();
  process.once('exit', stray);
  let printed = '';
  const close = () => new Promise((resolve) => {
    process.off('exit', stray);
    if (child.exitCode !== null) resolve();
    else child.once('exit', () => resolve()).kill();
  });
  return new Promise((resolve, reject) => {
    const gaveUp = setTimeout(() => {
      child.kill();
      reject(new Error(`serve.mjs printed no address in 10 s: ${printed}`));
    }, 10_000);
    child.stderr.on('data', (chunk) => { printed += chunk; });
    child.stdout.on('data', (chunk) => {
      printed += chunk;
      const found = /http:\/\/127\.0\.0\.1:(\d+)\/\n/.exec(printed);
      // The network addresses (--lan) come in the same write.
      if (!found) return;
      clearTimeout(gaveUp);
      const port = Number(found[1]);
      resolve({ url: `http://127.0.0.1:${port}/`, port, printed: () => printed, close });
    });
    child.once('exit', (code) => {
      clearTimeout(gaveUp);
      reject(new Error(`serve.mjs stopped (exit ${code}): ${printed}`));
    });
  });
}
