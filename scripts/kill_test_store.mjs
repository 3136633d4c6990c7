// The kill test's looks at the store (scripts/sim_kill_test.sh).
//   node scripts/kill_test_store.mjs read PREFS.json
//     the file is a whole store that holds the coins
//   node scripts/kill_test_store.mjs reread KILLED.json RESAVED.json REPORT.json
//     the run that read the store a kill left (KILLED) started from its coins, levels and zone
//     (REPORT's state_at_start) and saved back every key with its value (RESAVED): zone keys,
//     mined blocks and prices included; only the idle miner's clock reading may move
//   node scripts/kill_test_store.mjs progress REPORT.json PREFS.json HELD.json
//     the state a run started from (REPORT's state_at_start) and the store's keys hold every
//     level, zone, key, mined block and coin HELD (the previous start) held; HELD becomes this one
import { existsSync, readFileSync, writeFileSync } from 'node:fs';

const read = (path) => JSON.parse(readFileSync(path, 'utf8'));

function readStore(path) {
  const store = read(path);
  if (store.format !== 'lodestride-prefs') throw new Error(`${path} is not a store`);
  if (!('MineCurrencyDouble' in (store.strings ?? {}))) throw new Error(`${path} holds no coins`);
  return store;
}

const storeKeys = (store) => ['ints', 'floats', 'strings'].flatMap((kind) => Object.keys(store[kind] ?? {}).map((key) => `${kind}.${key}`));

/// What went back from `held` to `now`, one line each.
function lostProgress(held, now) {
  const lost = [];
  const levels = ['pickaxe_level', 'stack_level', 'idle_miner_level'];
  for (const field of [...levels, 'saved_zone']) {
    if (now.state[field] < held.state[field]) lost.push(`${field} ${held.state[field]} -> ${now.state[field]}`);
  }
  for (const terrain of held.state.terrains) {
    const after = now.state.terrains.find((t) => t.terrain === terrain.terrain);
    if (!after || after.mined < terrain.mined) lost.push(`terrain ${terrain.terrain} mined ${terrain.mined} -> ${after?.mined}`);
  }
  for (const key of held.keys) {
    if (!now.keys.includes(key)) lost.push(`store key ${key} gone`);
  }
  // Coins fall only by buying: a level or the zone rose, or a remaining price went down (a part
  // of a level paid in).
  const prices = ['pickaxe_price', 'stack_price', 'idle_miner_price'];
  const paidIn = (field) => typeof now.state[field] === 'number' && typeof held.state[field] === 'number'
    && now.state[field] < held.state[field];
  const bought = [...levels, 'saved_zone'].some((field) => now.state[field] > held.state[field]) || prices.some(paidIn);
  if (!bought && now.state.coins < held.state.coins) lost.push(`coins ${held.state.coins} -> ${now.state.coins} with nothing bought`);
  return lost;
}

/// The store's values as the game reads them back; the idle miner's status ends with the clock.
function comparable(kind, key, value) {
  return kind === 'strings' && key.endsWith('IdleMinerStatus') ? value.replace(/;[^;]*$/, ';<clock>') : value;
}

/// Where the run that read `killed` (its report `started`, its store `resaved`) lost something.
function rereadLosses(killed, resaved, started) {
  const lost = [];
  for (const kind of ['ints', 'floats', 'strings']) {
    for (const [key, value] of Object.entries(killed[kind] ?? {})) {
      const after = resaved[kind]?.[key];
      if (after === undefined) {
        lost.push(`${kind}.${key} was not saved back`);
      } else if (comparable(kind, key, after) !== comparable(kind, key, value)) {
        lost.push(`${kind}.${key} ${JSON.stringify(value)} saved back as ${JSON.stringify(after)}`);
      }
    }
  }
  const read = [
    ['coins', Number(killed.strings.MineCurrencyDouble)],
    ['pickaxe_level', killed.ints?.MinePickaxeLevel],
    ['stack_level', killed.ints?.MineStackCapacityLevel],
    ['saved_zone', killed.ints?.MineSavedZone],
  ];
  for (const [field, saved] of read) {
    if (saved !== undefined && started[field] !== saved) lost.push(`${field} saved as ${saved}, started at ${started[field]}`);
  }
  return lost;
}

const [command, ...paths] = process.argv.slice(2);
try {
  if (command === 'read') {
    readStore(paths[0]);
  } else if (command === 'reread') {
    const lost = rereadLosses(readStore(paths[0]), readStore(paths[1]), read(paths[2]).state_at_start);
    for (const line of lost) console.log(`  lost: ${line}`);
    process.exit(lost.length === 0 ? 0 : 1);
  } else if (command === 'progress') {
    const [reportPath, storePath, heldPath] = paths;
    const now = { state: read(reportPath).state_at_start, keys: storeKeys(readStore(storePath)) };
    const lost = existsSync(heldPath) ? lostProgress(read(heldPath), now) : [];
    for (const line of lost) console.log(`  lost: ${line}`);
    writeFileSync(heldPath, JSON.stringify(now));
    process.exit(lost.length === 0 ? 0 : 1);
  } else {
    throw new Error(`unknown command '${command}'`);
  }
} catch (error) {
  console.log(`  ${error.message}`);
  process.exit(1);
}
