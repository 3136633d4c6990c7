// Writes the figures of the last browser test run (test-results/figures.json, written by
// run.mjs) into README.md's "In the browser" subsection, between its web-report markers, with
// the date and the machine they were measured on. `make web-report` runs it; it measures nothing.
//
//   node web/tests/web_report.mjs
import { readFileSync, writeFileSync, existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const FIGURES = join(here, '..', 'test-results', 'figures.json');
const README = join(here, '..', '..', 'README.md');
const BEGIN = '<!-- web-report:begin -->';
const END = '<!-- web-report:end -->';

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

function report(run) {
  const { machine, figures } = run;
  const day = run.date.slice(0, 10);
  const outcome = run.failed.length
    ? `${run.cases - run.failed.length} of ${run.cases} browser cases passed; failed: ${run.failed.join('; ')}.`
    : `All ${run.cases} browser cases passed.`;
  const lines = [
    `Measured by \`make test-web\` on ${day} on ${machine.processor} (${machine.processors} processors), load average `
      + `${machine.loadAverage} at the start; headless Debian chromium ${machine.chromium} (WebGL on SwiftShader), `
      + `Node.js ${machine.node}. ${outcome}`,
    '',
    '| what | measured | bar |',
    '| --- | --- | --- |',
    ...rows(figures).map((row) => `| ${row.join(' | ')} |`),
  ];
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

function main() {
  if (!existsSync(FIGURES)) fail(`${FIGURES} is missing: run the browser tests first (make test-web)`);
  const run = JSON.parse(readFileSync(FIGURES, 'utf8'));
  const readme = readFileSync(README, 'utf8');
  const begin = readme.indexOf(BEGIN);
  const end = readme.indexOf(END);
  if (begin < 0 || end < begin) fail(`README.md has no ${BEGIN} ... ${END} section`);
  const text = `${readme.slice(0, begin + BEGIN.length)}\n${report(run)}\n${readme.slice(end)}`;
  writeFileSync(README, text);
  console.log(`README.md: the browser figures of ${run.date.slice(0, 10)} written`);
}

main();
