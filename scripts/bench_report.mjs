#!/usr/bin/env node
// Runs every benchmark program in build/bench/ (repeated, medians taken) and rewrites the
// figures table of README.md's "Benchmarks" section between its bench-report markers, with the
// machine and the date of the run, so the README's speed figures always come from one run.
// Each program's JSON is kept in build/bench-report/.
//   node scripts/bench_report.mjs [--bench-dir build/bench] [--readme README.md]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const REPETITIONS = 3;
export const BEGIN = '<!-- bench-report:begin -->';
export const END = '<!-- bench-report:end -->';

// What each benchmark measures, by its whole name or else by family (the name before its first
// '/'); {n} is its first argument. `item` names what items_per_second counts, shown as the time
// one of them takes.
export const MEASURES = {
  'BM_PoolTakeAndReturn/1': { what: 'one block taken from the pool and returned, with a frame', item: 'a block' },
  BM_PoolTakeAndReturn: { what: 'a row of {n} blocks taken from the pool and returned, with a frame', item: 'a block' },
  'BM_EventRaise/0': { what: 'raising an event nobody listens to' },
  BM_EventRaise: { what: 'raising an event with {n} subscribers' },
  BM_FileSaveOfTextValues: { what: 'saving a store of {n} text values of 1 KB to its file (fsync included)' },
  BM_MemorySetAndGetString: { what: 'setting and reading one 200-character text value in memory' },
  BM_SaveGridText: { what: "writing a terrain's block stages as text, {n} records" },
  BM_LoadGridText: { what: 'reading them back into the records, {n} records' },
  BM_RecordMemory: { what: 'the heap a block record keeps, {n} records read from a diagram' },
  BM_ReadDiagram1024: { what: 'reading a 1024 × 1024 terrain diagram into block records', item: 'a pixel' },
  BM_WalkThatChangesNothing: { what: 'a walk event over 1000 rows that shows and hides nothing' },
  BM_PhysicsStep: { what: "one physics step: {n} blocks, the miner's capsule, 500 loose ore pieces" },
  BM_ReachSphereCast: { what: "the pickaxe's reach test (sphere cast, radius 1.5) among {n} blocks" },
  BM_RaycastDown: { what: 'a ray straight down onto {n} blocks' },
  BM_RaycastAcross: { what: 'a low ray along a row of {n} blocks from outside, stopped by the first' },
  BM_RaycastMissingEverything: { what: 'a diagonal ray over {n} blocks that meets nothing (every cell walked)' },
  'BM_MinerFrame/0/iterations:120': {
    what: 'one frame of the miner walking under the joystick beside ~2 000 live blocks (sensor, walk event, streaming, physics), no loose ore piece, 120 frames',
  },
  BM_MinerFrame: {
    what: 'the same frame with {n} loose ore pieces lying still and collectable on open ground behind the miner, 120 frames',
  },
  BM_MinerFrameAfterADrop: {
    what: 'the same frame from the one after {n} pieces were dropped there: they come to rest, fall asleep and lie collectable, 120 frames',
  },
  BM_ShippedLevelMinute: {
    what: 'a game minute of the shipped level, the miner steered by a scripted stick toward the nearest block (its own scan of every live block included)',
  },
  BM_SimGameSecondsPerWallSecond: {
    what: 'ten game seconds of the balance run: the shipped level played by the autoplay bot at 60 frames a second from a fresh save in memory, saves included; 120 of them make its 20 game minutes',
  },
  BM_DecodeDiagram: { what: 'decoding a {n} × {n} PNG terrain diagram', item: 'a pixel' },
  BM_CopyTemplateWithReferences: {
    what: '{n} copies of a block template whose references point into itself, made and destroyed, with a frame',
    item: 'a copy',
  },
  BM_LoadScene: { what: 'loading a scene of {n} objects from JSON (checked first)', item: 'an object' },
  BM_SnapshotCapture: {
    what: "the frame snapshot of the shipped level after ten game seconds of mining (renderers batched, camera, canvas tree, outlines, bursts)",
  },
  BM_SnapshotCaptureAndJson: { what: 'the same snapshot with the whole frame as JSON (what the page read before its frames came as numbers)' },
  BM_WalkingFrameThenCapture: {
    what: "the shipped level's frame step while the miner walks and mines (stick toward the nearest block, its search untimed), then the snapshot captured and encoded as the numbers the page reads, each timed on its own, 3600 frames",
  },
};

/// A whole number, its thousands spaced from five digits on: 2016 -> "2016", 20000 -> "20 000".
export function grouped(value) {
  const digits = String(Math.round(value));
  return digits.length < 5 ? digits : digits.replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

/// Three significant figures, no trailing zeros: 25.04 -> "25", 0.672 -> "0.672", 8.049 -> "8.05";
/// a tiny non-zero value in powers of ten.
function figures(value) {
  if (value >= 1000) return grouped(value);
  if (value !== 0 && Math.abs(value) < 1e-3) return value.toExponential(2);
  return String(Number(value.toPrecision(3)));
}

/// A duration in the unit that keeps its figure at 1 or more: 4.4e-4 -> "440 µs".
export function duration(seconds) {
  const units = [['s', 1], ['ms', 1e-3], ['µs', 1e-6], ['ns', 1e-9]];
  const [unit, size] = units.find(([, size]) => seconds >= size) ?? units[units.length - 1];
  return `${figures(seconds / size)} ${unit}`;
}

const SECONDS_PER_UNIT = { ns: 1e-9, us: 1e-6, ms: 1e-3, s: 1 };

// How each counter reads; a counter not listed shows as its name and value.
const COUNTERS = {
  bytes_per_second: (v) => `${figures(v / 1e6)} MB/s`,
  ns_per_record: (v) => `${duration(v)} a record`, // an inverted rate: seconds per record
  frame_us: (v) => `${duration(v * 1e-6)} a frame`,
  game_s_per_wall_s: (v) => `${grouped(v)} game seconds per wall second`,
  game_seconds_per_second: (v) => `${grouped(v)} game seconds per wall second`,
  game_seconds_played: (v) => `${grouped(v)} game seconds played`,
  ores_carried: (v) => `${grouped(v)} ores carried`,
  live_blocks: (v) => `${grouped(v)} live blocks`,
  live_blocks_at_end: (v) => `${grouped(v)} live at the end`,
  ore_pieces: (v) => `${grouped(v)} ore pieces`,
  asleep: (v) => `${grouped(v)} asleep`,
  asleep_at_most: (v) => `${grouped(v)} asleep at the most`,
  colliders: (v) => `${grouped(v)} colliders`,
  bodies: (v) => `${grouped(v)} bodies`,
  hits: (v) => `${grouped(v)} hits`,
  blocks: (v) => `${grouped(v)} blocks`,
  rows: (v) => `${grouped(v)} rows`,
  text_bytes: (v) => `${figures(v / 1e6)} MB of text`,
  sizeof_BlockState: (v) => `a record is ${grouped(v)} bytes`,
  heap_bytes_per_record: (v) => `${v.toFixed(2)} heap bytes a record`,
  overhead_bytes_per_record: (v) => `${v.toFixed(2)} of them beyond the record`,
  allocations_per_walk: (v) => `${figures(v)} allocations a walk`,
  instances: (v) => `${grouped(v)} instances`,
  ui_nodes: (v) => `${grouped(v)} canvas widgets`,
  json_bytes: (v) => `${figures(v / 1e3)} KB of JSON`,
  allocations_per_capture: (v) => `${figures(v)} allocations a capture`,
  step_us: (v) => `the step ${duration(v * 1e-6)}`,
  capture_us: (v) => `the capture ${duration(v * 1e-6)}`,
  encode_us: (v) => `its numbers ${duration(v * 1e-6)}`,
  capture_and_encode_per_step: (v) => `capture and numbers ${figures(v)} × the step`,
  walks_per_capture: (v) => `${figures(v)} tree walks a capture`,
  changed_instances: (v) => `${figures(v)} changed instances a capture`,
  numbers_per_frame: (v) => `${grouped(v)} numbers a frame`,
  text_bytes_per_frame: (v) => `${figures(v)} bytes of text a frame`,
};

// Fields of a benchmark's JSON entry that are not counters.
const FIELDS = new Set([
  'name', 'family_index', 'per_family_instance_index', 'run_name', 'run_type', 'repetitions',
  'repetition_index', 'threads', 'aggregate_name', 'aggregate_unit', 'iterations', 'real_time',
  'cpu_time', 'time_unit', 'label', 'error_occurred', 'error_message',
]);

function described(runName) {
  const [family, argument] = runName.split('/');
  const measure = MEASURES[runName] ?? MEASURES[family];
  if (!measure) return { what: `not described yet (add ${family} to scripts/bench_report.mjs)` };
  const n = /^\d+$/.test(argument ?? '') ? grouped(Number(argument)) : '';
  return { ...measure, what: measure.what.replaceAll('{n}', n) };
}

function counterTexts(entry, item) {
  const texts = [];
  for (const [name, value] of Object.entries(entry)) {
    if (FIELDS.has(name) || typeof value !== 'number') continue;
    if (name === 'items_per_second') {
      if (item) texts.push(`${duration(1 / value)} ${item}`);
    } else {
      texts.push(COUNTERS[name] ? COUNTERS[name](value) : `${name} ${figures(value)}`);
    }
  }
  return texts;
}

/// The result cell of one median entry: its wall time per iteration, then its counters.
export function resultText(entry, item) {
  if (entry.error_occurred) return `error: ${entry.error_message}`;
  const time = duration(entry.real_time * SECONDS_PER_UNIT[entry.time_unit]);
  const counters = counterTexts(entry, item);
  return counters.length ? `${time}; ${counters.join(', ')}` : time;
}

/// The fit of time to the size, when a benchmark asks for one ("BigO"), with its RMS error.
function fitText(bigO, rms) {
  const coefficient = duration(bigO.real_coefficient * SECONDS_PER_UNIT[bigO.time_unit]);
  const error = rms ? ` (RMS error ${Math.round(rms.rms * 100)} %)` : '';
  return `time ≈ ${coefficient} × ${bigO.big_o}${error}`;
}

/// Table rows [program, benchmark, what it measures, result] of one program's JSON report.
export function tableRows(program, report) {
  const entries = report.benchmarks;
  const rows = [];
  for (const entry of entries) {
    if (entry.aggregate_name === 'median') {
      const { what, item } = described(entry.run_name);
      rows.push([program, entry.run_name, what, resultText(entry, item)]);
    } else if (entry.aggregate_name === 'BigO') {
      const rms = entries.find((e) => e.aggregate_name === 'RMS' && e.run_name === entry.run_name);
      rows.push([program, `${entry.run_name} (fit)`, 'the time fitted to the size over every size above', fitText(entry, rms)]);
    }
  }
  return rows;
}

/// The text between the markers: where and when it ran, then the table.
export function reportBlock(rows, machine) {
  const escape = (cell) => String(cell).replaceAll('|', '\\|');
  const lines = [
    `Measured by \`make bench-report\` on ${machine.date} on ${machine.cpu} (${machine.processors} processors), ` +
      `load average ${machine.load} at the start; medians of ${REPETITIONS} repetitions, wall time per ` +
      `iteration, ${machine.buildType} build.`,
    '',
    '| program | benchmark | what it measures | result |',
    '| --- | --- | --- | --- |',
    ...rows.map(([program, name, what, result]) =>
      `| \`${program}\` | \`${name}\` | ${escape(what)} | ${escape(result)} |`),
  ];
  return lines.join('\n');
}

/// The README with the text between its markers replaced; refuses one without them.
export function rewriteReadme(readme, block) {
  const begin = readme.indexOf(BEGIN);
  const end = readme.indexOf(END);
  if (begin < 0 || end < begin) {
    throw new Error(`the README has no "${BEGIN}" ... "${END}" pair to write the figures between`);
  }
  return `${readme.slice(0, begin + BEGIN.length)}\n${block}\n${readme.slice(end)}`;
}

function machine(buildDir) {
  const cache = fs.readFileSync(path.join(buildDir, 'CMakeCache.txt'), 'utf8');
  const buildType = /^CMAKE_BUILD_TYPE:STRING=(.*)$/m.exec(cache)?.[1] || 'default';
  const cpuinfo = fs.readFileSync('/proc/cpuinfo', 'utf8');
  const model = /^model name\s*:\s*(.+)$/m.exec(cpuinfo);
  const now = new Date();
  const pad = (value) => String(value).padStart(2, '0');
  return {
    buildType,
    cpu: model ? model[1].trim() : os.cpus()[0]?.model ?? 'an unknown CPU',
    processors: execFileSync('nproc', { encoding: 'utf8' }).trim(),
    load: fs.readFileSync('/proc/loadavg', 'utf8').split(' ')[0],
    date: `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`,
  };
}

function benchPrograms(benchDir) {
  return fs.readdirSync(benchDir).sort()
    .map((name) => path.join(benchDir, name))
    .filter((file) => fs.statSync(file).isFile() && (fs.statSync(file).mode & 0o111) !== 0);
}

function runProgram(program, keepDir) {
  const json = execFileSync(program, [
    `--benchmark_repetitions=${REPETITIONS}`, '--benchmark_report_aggregates_only=true',
    '--benchmark_format=json',
  ], { encoding: 'utf8', maxBuffer: 64 << 20, stdio: ['ignore', 'pipe', 'inherit'] });
  fs.writeFileSync(path.join(keepDir, `${path.basename(program)}.json`), json);
  return JSON.parse(withoutNonNumbers(json));
}

/// Google Benchmark writes NaN and inf (for example the spread of a counter that never varies),
/// which JSON has no word for: they read as null.
export function withoutNonNumbers(json) {
  return json.replace(/:(\s*)-?(NaN|inf|infinity)\b/gi, ':$1null');
}

function options(argv) {
  const chosen = { benchDir: 'build/bench', readme: 'README.md' };
  const flags = { '--bench-dir': 'benchDir', '--readme': 'readme' };
  for (let i = 0; i < argv.length; i += 2) {
    if (!flags[argv[i]] || argv[i + 1] === undefined) {
      throw new Error(`unexpected argument '${argv[i]}' (expects --bench-dir DIR, --readme FILE)`);
    }
    chosen[flags[argv[i]]] = argv[i + 1];
  }
  return chosen;
}

function main() {
  const { benchDir, readme } = options(process.argv.slice(2));
  const keepDir = path.join(path.dirname(benchDir), 'bench-report');
  fs.mkdirSync(keepDir, { recursive: true });
  const where = machine(path.dirname(benchDir));
  const programs = benchPrograms(benchDir);
  if (programs.length === 0) throw new Error(`no benchmark programs in ${benchDir} (make native builds them)`);
  const rows = programs.flatMap((program, index) => {
    const name = path.basename(program);
    process.stderr.write(`bench-report: ${name} (${index + 1} of ${programs.length})\n`);
    return tableRows(name, runProgram(program, keepDir));
  });
  const block = reportBlock(rows, where);
  fs.writeFileSync(readme, rewriteReadme(fs.readFileSync(readme, 'utf8'), block));
  console.log(block);
  console.log(`\nbench-report: ${rows.length} figures written into ${readme}; each program's JSON is in ${keepDir}/`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  try {
    main();
  } catch (error) {
    console.error(`bench-report: ${error.message}`);
    process.exit(1);
  }
}
