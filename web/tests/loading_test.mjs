// A new player's first seconds, through the `make play` server itself (serve.mjs): every file goes
// out compressed with the type the browser needs, a cold load stays within its bytes and asks
// for each file once (the core's two from the page itself), a throttled phone sees the loading
// screen at once and the first game frame close to what its bandwidth allows, and the server
// answers this machine alone unless LAN=1.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { request } from 'node:http';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import {
  DIST, PHONE, LOAD_TIMEOUT, figures, runCase, check, startPlayServer, screenshot,
} from './support.mjs';

const COLD_LOAD_BUDGET = 600_000;
/// Lighthouse's phone: CPU four times slower, 1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip.
const PHONE_BITS_PER_SECOND = 1_600_000;
const PHONE_NETWORK = {
  offline: false, latency: 150, downloadThroughput: PHONE_BITS_PER_SECOND / 8, uploadThroughput: 750_000 / 8,
};
const PHONE_CPU_SLOWDOWN = 4;
const LOADING_SCREEN_BY = 1000;
/// The first frame may come this much later than the bytes it waited for could arrive.
const FLOOR_SLACK = 1.25;

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
};
const ENCODINGS = [
  { accept: 'br, gzip', sent: 'br', decode: brotliDecompressSync },
  { accept: 'gzip', sent: 'gzip', decode: gunzipSync },
  { accept: 'identity', sent: undefined, decode: (body) => body },
];

/// The page at the runner's own address is served plain; these cases start the make play server.
export async function suite(browser) {
  const server = await startPlayServer();
  try {
    await compressedFiles(server);
    await coldLoad(browser, server);
    await throttledPhone(browser, server);
  } finally {
    await server.close();
  }
  await listening();
}

/// Every file of the built page but the compressed twins, as paths the server answers.
function builtFiles() {
  const assets = readdirSync(join(DIST, 'assets')).map((name) => `assets/${name}`);
  return ['index.html', ...assets].filter((path) => !/\.(br|gz)$/.test(path));
}

/// One GET with the given Accept-Encoding; the body as it came over the wire.
function get(url, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const asking = request(url, { headers: { 'Accept-Encoding': acceptEncoding } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    asking.on('error', reject);
    asking.setTimeout(5000, () => asking.destroy(new Error(`no answer from ${url} in 5 s`)));
    asking.end();
  });
}

async function compressedFiles(server) {
  await runCase('make play serves every built file brotli or gzip as asked, with its type', async () => {
    const files = builtFiles();
    check(files.some((path) => path.endsWith('.wasm')) && files.some((path) => path.endsWith('.data')),
      `the build has no .wasm or .data: ${files.join(', ')}`);
    for (const path of files) {
      const original = readFileSync(join(DIST, path));
      const type = TYPES[path.slice(path.lastIndexOf('.'))];
      for (const { accept, sent, decode } of ENCODINGS) {
        const { status, headers, body } = await get(`${server.url}${path}`, accept);
        const what = `${path} asked with Accept-Encoding "${accept}"`;
        check(status === 200, `${what}: HTTP ${status}`);
        check(headers['content-encoding'] === sent, `${what} came as ${headers['content-encoding'] || 'identity'}, not ${sent || 'identity'}`);
        check((headers['content-type'] || '').startsWith(type), `${what} came typed "${headers['content-type']}", not ${type}`);
        check(decode(body).equals(original), `${what} does not decode to the built file`);
      }
    }
    const wasm = files.find((path) => path.endsWith('.wasm'));
    const { body } = await get(`${server.url}${wasm}`, 'br, gzip');
    figures.push(`the .wasm: ${readFileSync(join(DIST, wasm)).length} bytes built, ${body.length} sent with brotli`);
  });
}

/// A phone context with a DevTools session that tallies every response: its URL, how it came,
/// what started it and the bytes on the wire.
async function watchedPage(browser, { throttled }) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  const responses = new Map();
  session.on('Network.requestWillBeSent', ({ requestId, request: asked, initiator }) => {
    responses.set(requestId, { url: asked.url, initiator: initiator.type, bytes: 0, finished: false });
  });
  session.on('Network.responseReceived', ({ requestId, response }) => {
    const entry = responses.get(requestId);
    if (entry) entry.encoding = response.headers['content-encoding'] || response.headers['Content-Encoding'];
  });
  session.on('Network.loadingFinished', ({ requestId, encodedDataLength }) => {
    const entry = responses.get(requestId);
    if (entry) Object.assign(entry, { bytes: encodedDataLength, finished: true });
  });
  await session.send('Network.enable');
  if (throttled) {
    await session.send('Emulation.setCPUThrottlingRate', { rate: PHONE_CPU_SLOWDOWN });
    await session.send('Network.emulateNetworkConditions', PHONE_NETWORK);
  }
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  return { context, page, responses: () => [...responses.values()], errors };
}

const firstFrame = (page) => page.waitForFunction(() => window.__lodestride && window.__lodestride.firstFrameAt,
  null, { timeout: LOAD_TIMEOUT, polling: 100 });
const named = (responses, pattern) => responses.filter((entry) => pattern.test(new URL(entry.url).pathname));
const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;

async function coldLoad(browser, server) {
  await runCase('a cold load sends at most 600 KB and asks for each file once, the core\'s from the page', async () => {
    const { context, page, responses, errors } = await watchedPage(browser, { throttled: false });
    try {
      await page.goto(server.url);
      await firstFrame(page);
      const seen = responses();
      const total = seen.reduce((sum, entry) => sum + entry.bytes, 0);
      figures.push(`cold load through make play: ${kb(total)} on the wire (budget ${kb(COLD_LOAD_BUDGET)}): `
        + seen.map((entry) => `${new URL(entry.url).pathname} ${kb(entry.bytes)} ${entry.encoding || 'identity'}`).join(', '));
      check(seen.every((entry) => entry.finished), `unfinished: ${seen.filter((entry) => !entry.finished).map((entry) => entry.url)}`);
      check(total <= COLD_LOAD_BUDGET, `${kb(total)} sent`);
      const urls = seen.map((entry) => entry.url);
      const twice = urls.filter((url, i) => urls.indexOf(url) !== i);
      check(twice.length === 0, `asked for more than once: ${twice.join(', ')}`);
      for (const pattern of [/\.wasm$/, /\.data$/]) {
        const [core] = named(seen, pattern);
        check(core, `nothing asked for ${pattern}`);
        check(core.initiator === 'parser', `${core.url} was asked for by the ${core.initiator}, not by the page's own preload`);
        check(core.encoding === 'br', `${core.url} came ${core.encoding || 'uncompressed'}`);
      }
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    } finally {
      await context.close();
    }
  });
}

/// Records in the page, from its first line, each value the loading bar shows and when.
function recordLoadingBar() {
  window.__loadingBar = [];
  new MutationObserver(() => {
    const bar = document.getElementById('loading-bar');
    const value = bar && Number(bar.getAttribute('aria-valuenow'));
    const seen = window.__loadingBar;
    if (bar && (!seen.length || seen[seen.length - 1].value !== value)) seen.push({ at: performance.now(), value });
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['aria-valuenow'] });
}

/// What the throttled page measured: its first contentful paint, its first frame, and the bytes
/// of every response that had ended by then (the page itself included).
const pageTimings = (page) => page.evaluate(() => {
  const { firstFrameAt } = window.__lodestride;
  const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
  const waitedFor = entries.filter((entry) => entry.responseEnd <= firstFrameAt);
  return {
    firstFrameAt,
    paint: performance.getEntriesByName('first-contentful-paint')[0]?.startTime,
    bytes: waitedFor.reduce((sum, entry) => sum + entry.transferSize, 0),
    files: waitedFor.length,
    bar: window.__loadingBar,
  };
});

async function throttledPhone(browser, server) {
  // Times are measured and printed against their bars, never passed or failed: a busy machine
  // says nothing about a phone. The bar's steps are checked.
  await runCase('on a throttled phone the loading screen paints and fills, and the page times its first frame '
    + 'against the bandwidth floor', async () => {
    const { context, page, errors } = await watchedPage(browser, { throttled: true });
    try {
      await page.addInitScript(recordLoadingBar);
      await page.goto(server.url);
      await firstFrame(page);
      const timings = await pageTimings(page);
      const floor = (timings.bytes * 8) / PHONE_BITS_PER_SECOND;
      const seconds = timings.firstFrameAt / 1000;
      figures.push(`throttled phone (CPU x${PHONE_CPU_SLOWDOWN}, 1.6 Mbit/s, ${PHONE_NETWORK.latency} ms): loading screen painted `
        + `at ${timings.paint?.toFixed(0)} ms; first frame at ${seconds.toFixed(2)} s after ${kb(timings.bytes)} in `
        + `${timings.files} files, whose floor is ${floor.toFixed(2)} s (x${(seconds / floor).toFixed(2)}; bars: paint by `
        + `${LOADING_SCREEN_BY} ms, first frame by x${FLOOR_SLACK})`);
      const when = (percent) => timings.bar.find((step) => step.value >= percent)?.at.toFixed(0);
      figures.push(`loading bar: ${timings.bar.length} steps; first bytes counted at ${when(1)} ms, half at ${when(50)} ms, `
        + `full at ${when(100)} ms`);
      check(timings.paint !== undefined, 'the loading screen never painted');
      const steps = timings.bar.map((step) => step.value);
      check(steps.some((value) => value > 0 && value < 100), `the bar never showed a part loaded: ${steps.join(' ')}`);
      check(steps.every((value, i) => i === 0 || value >= steps[i - 1]), `the bar went back: ${steps.join(' ')}`);
      check(steps[steps.length - 1] === 100, `the bar stopped at ${steps[steps.length - 1]}%`);
      check(seconds > 0, 'the page recorded no first frame');
      await page.locator('#loading').waitFor({ state: 'hidden', timeout: LOAD_TIMEOUT });
      await screenshot(page, 'throttled-first-frame');
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    } finally {
      await context.close();
    }
  });
}

/// This machine's addresses on its networks, as `make play` prints them.
function networkAddresses() {
  let printed = '';
  try {
    printed = execFileSync('hostname', ['-I'], { encoding: 'utf8' });
  } catch {
    return [];
  }
  return printed.split(/\s+/).filter(Boolean).filter((address) => !address.startsWith('fe80:'));
}

const urlOf = (address, port) => `http://${address.includes(':') ? `[${address}]` : address}:${port}/`;

/// 'answered', 'refused' or why neither.
async function reach(url) {
  try {
    const { status } = await get(url, 'br');
    return status === 200 ? 'answered' : `HTTP ${status}`;
  } catch (error) {
    return error.code === 'ECONNREFUSED' ? 'refused' : error.message;
  }
}

async function listening() {
  await runCase('make play answers on 127.0.0.1, and on this machine\'s other addresses only with LAN=1', async () => {
    const addresses = networkAddresses();
    for (const lan of [false, true]) {
      const server = await startPlayServer({ lan });
      try {
        const printed = server.printed();
        check(await reach(server.url) === 'answered', `LAN=${lan ? 1 : ''}: ${server.url} did not answer`);
        check(printed.includes(server.url), `LAN=${lan ? 1 : ''}: it printed no ${server.url}:\n${printed}`);
        for (const address of addresses) {
          const url = urlOf(address, server.port);
          const outcome = await reach(url);
          check(outcome === (lan ? 'answered' : 'refused'), `LAN=${lan ? 1 : ''}: ${url} ${outcome}`);
          check(printed.includes(url) === lan, `LAN=${lan ? 1 : ''}: ${url} ${lan ? 'missing from' : 'in'} what it printed:\n${printed}`);
        }
      } finally {
        await server.close();
      }
    }
    figures.push(addresses.length
      ? `make play: 127.0.0.1 answered; ${addresses.join(', ')} refused without LAN=1 and answered with it`
      : 'make play: 127.0.0.1 answered; this machine has no other address, so the LAN=1 half was not tried');
  });
}
