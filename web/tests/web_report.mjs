// Writes the figures of the last browser test run (test-results/figures.json, written by
// run.mjs) into README.md's "In the browser" subsection, between its web-report markers, and
// the speed suite's (the page beside plain three.js, and on a phone's CPU) between its
// web-speed markers, each with the date and the machine they were measured on. `make
// web-report` runs it; it measures nothing.
//
//   node web/tests/web_report.mjs
import { copyFileSync, mkdirSync, readFileSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const FIGURES = join(here, '..', 'test-results', 'figures.json');
const README = join(here, '..', '..', 'README.md');
const RESULTS = join(here, '..', 'test-results');
const SCREENSHOT_DIR = join(here, '..', '..', 'docs', 'screenshots');
export const SECTIONS = {
  report: ['<!-- web-report:begin -->', '<!-- web-report:end -->'],
  speed: ['<!-- web-speed:begin -->', '<!-- web-speed:end -->'],
  screenshots: ['<!-- screenshots:begin -->', '<!-- screenshots:end -->'],
};
/// The browser tests' screenshots shown in the README, with what each shows.
export const SCREENSHOTS = [
  ['visuals-start', 'the first minute: the miner beside the first pile'],
  ['visuals-mining', 'mining, the pile on its back'],
  ['visuals-shop', 'paying into the pickaxe shop: the new head in hand'],
];

function fail(message) {
  console.error(`web_report.mjs: ${message}`);
  process.exit(1);
}

const kb = (bytes) => `${(bytes / 1000).toFixed(1)} KB`;
const mb = (bytes) => `${(bytes / 1048576).toFixed(1)} MB`;
/// A bar as set, without the measured figures' decimals: 600 KB, 64 MB.
const whole = (text) => text.replace(/\.0 /, ' ');
const ms = (value) => (value === undefined ? '?' : `${Math.round(value)} ms`);
const seconds = (value) => `${(value / 1000).toFixed(2)} s`;
/// 1464463 as "1 464 463".
const grouped = (value) => String(value).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');

/// What a file of the cold load is, by its path.
function fileName(path) {
  if (path === '/') return 'the page';
  if (path.endsWith('.wasm')) return '`.wasm`';
  if (path.endsWith('.data')) return '`.data`';
  if (path.endsWith('.js')) return "the core's glue";
  return `\`${path}\``;
}

/// The table's rows, [what, measured, bar], for the figures the run has.
function rows({ frame, memory, coldLoad, throttled, lighthouse }) {
  const table = [];
  if (frame) {
    table.push(
      [`CPU per frame: the core's step (\`lg_step\`, the game's frame), running mean over ${frame.frames} frames`, `${frame.step.toFixed(2)} ms`, ''],
      ['CPU per frame: the snapshot capture and crossing (capture, its numbers and any text read, the changed instance matrices copied out)', `${frame.copy.toFixed(2)} ms`, ''],
      ['CPU per frame: `render()` (three.js, its JavaScript side)', `${frame.render.toFixed(2)} ms`, ''],
      ...(frame.whole === undefined ? [] : [['CPU per frame: the whole frame (step, capture, draw, HUD, sounds)', `${frame.whole.toFixed(2)} ms`, '']]),
      ['draw calls per frame', String(frame.drawCalls), String(frame.drawCallBudget)],
    );
  }
  if (memory) {
    table.push(['the module\'s memory at the start, and after ten game minutes of play', `${mb(memory.start)}, ${mb(memory.afterTenMinutes)}`, whole(mb(memory.budget))]);
  }
  if (coldLoad) {
    const files = coldLoad.files.map((file) => `${fileName(file.path)} ${kb(file.bytes)}${file.encoding === 'br' ? '' : ` (${file.encoding})`}`);
    table.push([`a cold load on the wire (brotli): ${files.join(', ')}`, kb(coldLoad.bytes), whole(kb(coldLoad.budget))]);
  }
  if (throttled) {
    const phone = `CPU × ${throttled.cpuSlowdown}, ${throttled.bitsPerSecond / 1e6} Mbit/s, ${throttled.latency} ms round trip`;
    const ratio = throttled.firstFrame / throttled.floor;
    table.push(
      [`throttled phone (${phone}): the loading screen's first paint`, ms(throttled.paint), `${throttled.paintBar / 1000} s`],
      [`the same phone: the first game frame, after ${kb(throttled.bytes)} in ${throttled.files} files, whose floor at `
        + `${throttled.bitsPerSecond / 1e6} Mbit/s is ${seconds(throttled.floor)}`, `${seconds(throttled.firstFrame)} (× ${ratio.toFixed(2)} the floor)`,
      `× ${throttled.floorSlack}`],
      ['the loading bar on that phone: first bytes counted, half, full', [throttled.bar.first, throttled.bar.half, throttled.bar.full].map(ms).join(', '), ''],
    );
  }
  if (lighthouse) {
    const { scores, bars } = lighthouse;
    const names = ['performance', 'accessibility', 'best-practices'];
    table.push(
      [`Lighthouse ${lighthouse.version} (mobile, its default simulated throttling) on the page as \`make play\` serves it: `
        + 'performance, accessibility, best practices', names.map((name) => scores[name]).join(', '), names.map((name) => bars[name]).join(', ')],
      ['Lighthouse\'s simulated first contentful paint, largest contentful paint, total blocking time',
        `${seconds(lighthouse.firstContentfulPaint)}, ${seconds(lighthouse.largestContentfulPaint)}, ${ms(lighthouse.totalBlockingTime)}`, ''],
    );
  }
  return table;
}

/// When and on what the run measured.
function measuredOn(run) {
  const { machine } = run;
  return `Measured by \`make test-web\` on ${run.date.slice(0, 10)} on ${machine.processor} (${machine.processors} processors), `
    + `load average ${machine.loadAverage} at the start; headless Debian chromium ${machine.chromium} (WebGL on SwiftShader), `
    + `Node.js ${machine.node}.`;
}

const markdownTable = (rowsOfIt) => ['| what | measured | bar |', '| --- | --- | --- |', ...rowsOfIt.map((row) => `| ${row.join(' | ')} |`)];
const fixed = (value, digits = 2) => (typeof value === 'number' ? value.toFixed(digits) : '?');

/// The speed suite's rows: the page beside the baseline, then on the slowed CPU.
function speedRows({ sideBySide: side, throttled: phone }) {
  const rowsOfIt = [];
  if (side) {
    rowsOfIt.push(
      [`the page's JavaScript per frame (step + snapshot copy + render) while walking and mining, median of ${side.frames} frames `
        + `over ${side.rounds} rounds of ${side.seconds} s`, `${fixed(side.game)} ms`, ''],
      [`plain three.js drawing as many boxes (${side.instances.join(', ')}) in one InstancedMesh on the same `
        + `${side.canvas.join(' × ')} canvas, its rounds between the game's: median of ${side.baselineFrames} frames`, `${fixed(side.baseline)} ms`, ''],
      ['the page against plain three.js', `× ${fixed(side.ratio)}`, `× ${side.ratioBar}`],
      ["the page's parts (medians): the core's step, the snapshot copy, `render()`",
        `${fixed(side.step, 3)} ms, ${fixed(side.copy, 3)} ms, ${fixed(side.render, 3)} ms`, ''],
      ['the snapshot copy against the step', `× ${fixed(side.copy / side.step)}`, ''],
      ['draw calls per frame while walking and mining, at most', String(side.drawCalls), String(side.drawCallBudget)],
    );
  }
  if (phone) {
    rowsOfIt.push(
      [`a phone's CPU (chromium slowed × ${phone.slowdown}): the page's JavaScript per frame over ${phone.seconds} s of walking and `
        + `mining, ${phone.frames} frames: 95th percentile (median)`, `${fixed(phone.p95)} ms (${fixed(phone.total)} ms)`, `${phone.p95Bar} ms`],
      ["the same run's 95th percentiles of the parts apart: the core's step, the snapshot copy, `render()`",
        (phone.partsP95 ?? []).map((value) => `${fixed(value)} ms`).join(', '), ''],
      ['the same run\'s frame interval, one animation frame to the next, software WebGL: median, 95th percentile',
        `${fixed(phone.interval, 1)} ms, ${fixed(phone.intervalP95, 1)} ms`, ''],
    );
  }
  return rowsOfIt;
}

export function speedReport(run) {
  const speed = run.figures.speed ?? {};
  const rowsOfIt = speedRows(speed);
  if (!rowsOfIt.length) return `${measuredOn(run)} The speed suite measured nothing in that run.`;
  return [measuredOn(run), '', ...markdownTable(rowsOfIt)].join('\n');
}

function report(run) {
  const { figures } = run;
  const outcome = run.failed.length
    ? `${run.cases - run.failed.length} of ${run.cases} browser cases passed; failed: ${run.failed.join('; ')}.`
    : `All ${run.cases} browser cases passed.`;
  const lines = [`${measuredOn(run)} ${outcome}`, '', ...markdownTable(rows(figures))];
  const notes = [];
  if (figures.wasm) notes.push(`The \`.wasm\` is ${grouped(figures.wasm.built)} bytes built (${grouped(figures.wasm.brotli)} with brotli).`);
  if (figures.listening) {
    const { addresses } = figures.listening;
    notes.push(addresses.length
      ? `\`make play\` answered on 127.0.0.1 and refused this machine's other addresses (${addresses.join(', ')}), which it answered with \`LAN=1\`.`
      : '`make play` answered on 127.0.0.1; this machine has no other address to try `LAN=1` on.');
  }
  if (notes.length) lines.push('', notes.join(' '));
  return lines.join('\n');
}

/// Copies the screenshots the README shows from `results` to `folder`, and answers the README's
/// lines for them (one picture each, side by side); a missing one is named.
export function screenshots(run, results = RESULTS, folder = SCREENSHOT_DIR) {
  const missing = SCREENSHOTS.filter(([name]) => !existsSync(join(results, `${name}.png`)));
  if (missing.length) throw new Error(`test-results has no ${missing.map(([name]) => `${name}.png`).join(', ')}: run the browser tests first`);
  mkdirSync(folder, { recursive: true });
  for (const [name] of SCREENSHOTS) copyFileSync(join(results, `${name}.png`), join(folder, `${name}.png`));
  const cells = SCREENSHOTS.map(([name, what]) => `<img src="docs/screenshots/${name}.png" width="240" alt="${what}">`);
  return [`Taken by the browser tests on ${run.date.slice(0, 10)} (phone profile, software WebGL): `
    + `${SCREENSHOTS.map(([, what]) => what).join('; ')}.`, '', `<p>${cells.join(' ')}</p>`].join('\n');
}

/// `readme` with the text between the markers `[begin, end]` replaced by `text`.
export function replaceSection(readme, [begin, end], text) {
  const from = readme.indexOf(begin);
  const to = readme.indexOf(end);
  if (from < 0 || to < from) throw new Error(`README.md has no ${begin} ... ${end} section`);
  return `${readme.slice(0, from + begin.length)}\n${text}\n${readme.slice(to)}`;
}

function main() {
  if (!existsSync(FIGURES)) fail(`${FIGURES} is missing: run the browser tests first (make test-web)`);
  const run = JSON.parse(readFileSync(FIGURES, 'utf8'));
  let readme = readFileSync(README, 'utf8');
  try {
    readme = replaceSection(readme, SECTIONS.report, report(run));
    readme = replaceSection(readme, SECTIONS.speed, speedReport(run));
    readme = replaceSection(readme, SECTIONS.screenshots, screenshots(run));
  } catch (error) {
    fail(error.message);
  }
  writeFileSync(README, readme);
  console.log(`README.md: the browser figures of ${run.date.slice(0, 10)} written`);
}

// Imported by its test, it only lends its writers.
if (import.meta.url === pathToFileURL(process.argv[1]).href) main();
