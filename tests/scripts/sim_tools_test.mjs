// The scripts that judge sim runs: the native/WebAssembly report comparison must name the first
// field that differs (a changed number, a missing field, a longer list) and pass equal reports;
// the kill test's store check must catch a store read back without a zone key, a mined block, a
// coin or a level, while the idle miner's clock reading alone may move; and the soak summary
// must hold resident memory to its bar.
//   node tests/scripts/sim_tools_test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import test from 'node:test';

const scripts = new URL('../../scripts/', import.meta.url).pathname;
const work = mkdtempSync(join(tmpdir(), 'sim-tools-'));

let written = 0;

/// Runs `script` with its leading words, then the documents written to files; its exit code
/// and output.
function run([script, ...words], ...documents) {
  const paths = documents.map((document) => {
    const path = join(work, `document-${++written}.json`);
    writeFileSync(path, JSON.stringify(document));
    return path;
  });
  const result = spawnSync('node', [join(scripts, script), ...words, ...paths], { encoding: 'utf8' });
  return { status: result.status, output: result.stdout + result.stderr };
}

const report = {
  seed: 7, game_seconds: 1200, coins_by_minute: [0, 12.5, 40], first_sale_at: 7,
  zones: [{ id: 0, completion: 100 }], state_at_end: { coins: 40, terrains: [{ terrain: 'A', mined: 3 }] },
};
const changed = (change) => {
  const copy = structuredClone(report);
  change(copy);
  return copy;
};

test('the report comparison names the first field that differs', () => {
  const cases = [
    ['equal reports', report, null],
    ['a number', changed((r) => { r.coins_by_minute[1] = 12.500000001; }), 'report.coins_by_minute.1'],
    ['a missing field', changed((r) => { delete r.first_sale_at; }), 'report.first_sale_at'],
    ['a longer list', changed((r) => { r.zones.push({ id: 1, completion: 0 }); }), 'report.zones.1'],
    ['a number written as text', changed((r) => { r.state_at_end.coins = '40'; }), 'report.state_at_end.coins'],
    ['deep in a list', changed((r) => { r.state_at_end.terrains[0].mined = 2; }), 'report.state_at_end.terrains.0.mined'],
  ];
  for (const [name, wasm, field] of cases) {
    const { status, output } = run(['compare_reports.mjs'], report, wasm);
    if (field === null) {
      assert.equal(status, 0, `${name}: ${output}`);
      assert.match(output, /agree, field for field/, name);
    } else {
      assert.equal(status, 1, `${name}: ${output}`);
      assert.match(output, new RegExp(`differ first at ${field.replaceAll('.', '\\.')}:`), name);
    }
  }
});

const store = {
  format: 'lodestride-prefs', version: 1,
  ints: { MinePickaxeLevel: 9, MineStackCapacityLevel: 8, MineSavedZone: 1, 'MineZone0-Keys': 3 },
  floats: {},
  strings: {
    MineCurrencyDouble: '159', MineIdleMinerStatus: 'IdleMiner;2;6;1.96;639345348176487350',
    'MineZone0 Pile A-v2': '[4;0;4][5;0;4][6;0;0]',
  },
};
const start = { state_at_start: { coins: 159, pickaxe_level: 9, stack_level: 8, saved_zone: 1 } };
const resaved = (change) => {
  const copy = structuredClone(store);
  change(copy);
  return copy;
};
const started = (change) => {
  const copy = structuredClone(start);
  change(copy.state_at_start);
  return copy;
};

test('the kill test catches progress a store lost when read back', () => {
  const cases = [
    ['read back whole', store, start, null],
    ['only the clock moved', resaved((s) => { s.strings.MineIdleMinerStatus = 'IdleMiner;2;6;1.96;639345336360934587'; }), start, null],
    ['the idle miner\'s ores', resaved((s) => { s.strings.MineIdleMinerStatus = 'IdleMiner;2;5;1.96;639345348176487350'; }), start, 'MineIdleMinerStatus'],
    ['a zone key', resaved((s) => { delete s.ints['MineZone0-Keys']; }), start, 'MineZone0-Keys was not saved back'],
    ['a mined block', resaved((s) => { s.strings['MineZone0 Pile A-v2'] = '[4;0;4][5;0;0][6;0;0]'; }), start, 'MineZone0 Pile A-v2'],
    ['coins', store, started((s) => { s.coins = 150; }), 'coins saved as 159, started at 150'],
    ['a level', store, started((s) => { s.pickaxe_level = 8; }), 'pickaxe_level saved as 9, started at 8'],
    ['the zone', store, started((s) => { s.saved_zone = 0; }), 'saved_zone saved as 1, started at 0'],
  ];
  for (const [name, after, report, lost] of cases) {
    const { status, output } = run(['kill_test_store.mjs', 'reread'], store, after, report);
    if (lost === null) {
      assert.equal(status, 0, `${name}: ${output}`);
    } else {
      assert.equal(status, 1, `${name}: ${output}`);
      assert.ok(output.includes(`lost: `) && output.includes(lost), `${name}: ${output}`);
    }
  }
});

// Coins go down between two starts only by paying into a shop: a level that rose, or a level
// paid in part (its remaining price lower), both count; fewer coins with neither is lost.
test('the kill test counts coins paid into a shop, in full or in part, and catches coins gone', () => {
  const state = { coins: 500, pickaxe_level: 3, stack_level: 2, idle_miner_level: 1, saved_zone: 0,
    pickaxe_price: 120, stack_price: 80, idle_miner_price: 200, terrains: [] };
  const held = { state, keys: [] };
  const cases = [
    ['nothing spent', {}, null],
    ['a level bought', { coins: 380, pickaxe_level: 4, pickaxe_price: 170 }, null],
    ['a level paid in part', { coins: 460, stack_price: 40 }, null],
    ['coins gone with nothing paid', { coins: 300 }, 'coins 500 -> 300 with nothing bought'],
  ];
  for (const [name, change, lost] of cases) {
    const report = { state_at_start: { ...state, ...change } };
    const { status, output } = run(['kill_test_store.mjs', 'progress'], report, store, held);
    if (lost === null) assert.equal(status, 0, `${name}: ${output}`);
    else assert.ok(status === 1 && output.includes(lost), `${name}: ${output}`);
  }
});

/// A soak report of ten game hours whose memory goes from `hourOne` to `hourTen` bytes.
function soak(hourOne, hourTen) {
  const samples = [...Array(600).keys()].map((index) => ({
    minute: index + 1,
    resident_bytes: index < 60 ? hourOne : hourTen,
    pools: [{ pool: 'BaseOre', taken: index % 7, idle: 20 - (index % 7) }],
    frame_seconds: 0.02,
  }));
  return { seed: 7, coins: 100, samples };
}

test('the soak summary holds resident memory to within 10 % from hour 1 to hour 10', () => {
  const cases = [
    ['flat', soak(9e6, 9e6), 0, /ratio 1\.000/],
    ['just within', soak(9e6, 9.9e6), 0, /ratio 1\.100/],
    ['over the bar', soak(9e6, 9.91e6), 1, /grew by 10\.1 % from hour 1 to hour 10, over the bar of 10 %/],
    ['no memory figures', soak(null, null), 1, /no resident memory/],
    ['short of ten hours', { seed: 7, coins: 0, samples: soak(9e6, 9e6).samples.slice(0, 599) }, 1, /599 minute samples/],
  ];
  for (const [name, report, status, line] of cases) {
    const result = run(['soak_summary.mjs'], report);
    assert.equal(result.status, status, `${name}: ${result.output}`);
    assert.match(result.output, line, name);
  }
  assert.match(run(['soak_summary.mjs'], soak(9e6, 9e6)).output, /BaseOre: 20 copies, 6 taken at most/);
});
