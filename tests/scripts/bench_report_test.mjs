// scripts/bench_report.mjs turns Google Benchmark's JSON into the README's figures: the units
// must come out right (a frame in µs read as ms is how a README gets a figure 40 times off),
// only the medians may count, and nothing outside the markers may change.
//   node tests/scripts/bench_report_test.mjs
import assert from 'node:assert/strict';
import test from 'node:test';

import { BEGIN, END, duration, resultText, rewriteReadme, tableRows, withoutNonNumbers } from '../../scripts/bench_report.mjs';

/// One aggregate entry as a program writes it with --benchmark_report_aggregates_only.
function entry(runName, aggregate, realTime, unit, extra = {}) {
  return {
    name: `${runName}_${aggregate}`, run_name: runName, run_type: 'aggregate', repetitions: 3,
    threads: 1, aggregate_name: aggregate, aggregate_unit: 'time', iterations: 3,
    real_time: realTime, cpu_time: realTime, time_unit: unit, ...extra,
  };
}

test('durations keep three figures in the unit that fits', () => {
  const cases = [
    [6.72e-10, '0.672 ns'], [2.54e-7, '254 ns'], [4.402e-4, '440 µs'], [2.5e-5, '25 µs'],
    [8.049e-3, '8.05 ms'], [1.5, '1.5 s'], [1234, '1234 s'], [12345, '12 345 s'],
  ];
  for (const [seconds, text] of cases) assert.equal(duration(seconds), text, `${seconds} s`);
});

test('a result is the wall time in its unit, then the counters in words', () => {
  const miner = entry('BM_MinerFrame/iterations:120', 'median', 440.2, 'us', {
    live_blocks: 2016, ore_pieces: 500,
  });
  assert.equal(resultText(miner), '440 µs; 2016 live blocks, 500 ore pieces');
  const sim = entry('BM_SimGameSecondsPerWallSecond/iterations:120', 'median', 9.2, 'ms', {
    game_seconds_per_second: 1087.4,
  });
  assert.equal(resultText(sim), '9.2 ms; 1087 game seconds per wall second');
  const walk = entry('BM_WalkThatChangesNothing', 'median', 548, 'ns', { allocations_per_walk: 1.58e-6 });
  assert.equal(resultText(walk), '548 ns; 1.58e-6 allocations a walk');
  // Google Benchmark's inverted rate is seconds per record.
  const save = entry('BM_SaveGridText/1000000', 'median', 81, 'ms', { ns_per_record: 8.1e-8 });
  assert.equal(resultText(save), '81 ms; 81 ns a record');
});

test('items per second read as the time one item takes, when the benchmark names its item', () => {
  const pool = entry('BM_PoolTakeAndReturn/100', 'median', 25.4, 'us', { items_per_second: 3.937e6 });
  assert.equal(resultText(pool, 'a block'), '25.4 µs; 254 ns a block');
  assert.equal(resultText(pool), '25.4 µs');
});

test('only medians and fits make rows, each described with its argument or by its own name', () => {
  const report = {
    benchmarks: [
      entry('BM_PhysicsStep/20000', 'mean', 300, 'us'),
      entry('BM_PhysicsStep/20000', 'median', 278, 'us'),
      entry('BM_PhysicsStep/2000', 'stddev', 5, 'us'),
      { name: 'BM_SaveGridText_BigO', run_name: 'BM_SaveGridText', run_type: 'aggregate',
        aggregate_name: 'BigO', real_coefficient: 80.4, big_o: 'N', time_unit: 'ns' },
      { name: 'BM_SaveGridText_RMS', run_name: 'BM_SaveGridText', run_type: 'aggregate',
        aggregate_name: 'RMS', rms: 0.031 },
      entry('BM_Unheard/7', 'median', 1, 'ms'),
      entry('BM_EventRaise/0', 'median', 0.229, 'ns'),
      entry('BM_EventRaise/10', 'median', 14.1, 'ns'),
    ],
  };
  assert.deepEqual(tableRows('physics_bench', report), [
    ['physics_bench', 'BM_PhysicsStep/20000',
      "one physics step: 20 000 blocks, the miner's capsule, 500 loose ore pieces", '278 µs'],
    ['physics_bench', 'BM_SaveGridText (fit)', 'the time fitted to the size over every size above',
      'time ≈ 80.4 ns × N (RMS error 3 %)'],
    ['physics_bench', 'BM_Unheard/7', 'not described yet (add BM_Unheard to scripts/bench_report.mjs)', '1 ms'],
    ['physics_bench', 'BM_EventRaise/0', 'raising an event nobody listens to', '0.229 ns'],
    ['physics_bench', 'BM_EventRaise/10', 'raising an event with 10 subscribers', '14.1 ns'],
  ]);
});

test('the README changes between its markers only', () => {
  const before = `# Game\n\n## Benchmarks\n\nprose\n${BEGIN}\nold table\n| a | b |\n${END}\nafter\n`;
  const after = rewriteReadme(before, 'new table');
  assert.equal(after, `# Game\n\n## Benchmarks\n\nprose\n${BEGIN}\nnew table\n${END}\nafter\n`);
  assert.equal(rewriteReadme(after, 'new table'), after);
  assert.throws(() => rewriteReadme('# Game\nno markers\n', 'table'), /no "<!-- bench-report:begin -->"/);
});

test('the NaN and inf Google Benchmark writes for a counter that never varies read as null', () => {
  const json = '{"name": "BM_Save_cv", "text_bytes": NaN, "rate": -inf, "ns_per_record": 1.5, "label": "NaN-free"}';
  assert.deepEqual(JSON.parse(withoutNonNumbers(json)),
    { name: 'BM_Save_cv', text_bytes: null, rate: null, ns_per_record: 1.5, label: 'NaN-free' });
});
