// The summary of a soak run's report (lodestride sim --samples): resident memory after one and
// after ten game hours and their ratio against the bar (within 10 %), each pool's copies against
// the largest set of them in use at once, and the frame cost as figures.
//   node scripts/soak_summary.mjs REPORT.json
import { readFileSync } from 'node:fs';

const kMemoryBar = 1.1;
const report = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const samples = report.samples ?? [];
const fail = (message) => {
  console.log(`soak: ${message}`);
  process.exit(1);
};
if (samples.length < 600) fail(`the report holds ${samples.length} minute samples; ten game hours need 600`);

const megabytes = (bytes) => (bytes / 1e6).toFixed(2);
const hourOne = samples[59].resident_bytes;
const hourTen = samples[599].resident_bytes;
if (hourOne == null || hourTen == null) fail('the report holds no resident memory (a native run has it)');
const ratio = hourTen / hourOne;
console.log(`soak: ${samples.length} game minutes, seed ${report.seed}, ${report.coins.toPrecision(4)} coins at the end`);
console.log(`resident memory: ${megabytes(hourOne)} MB after 1 game hour, ${megabytes(hourTen)} MB after 10; ` +
  `ratio ${ratio.toFixed(3)} (bar ${kMemoryBar.toFixed(2)})`);

console.log('pooled objects (copies at most, against the largest set taken at once, sampled each minute):');
for (const [index, pool] of samples[0].pools.entries()) {
  const counts = samples.map((sample) => sample.pools[index]);
  const copies = Math.max(...counts.map((count) => count.taken + count.idle));
  const live = Math.max(...counts.map((count) => count.taken));
  console.log(`  ${pool.pool}: ${copies} copies, ${live} taken at most`);
}

const frames = samples.map((sample) => sample.frame_seconds).sort((a, b) => a - b);
const perFrameMs = (seconds) => ((seconds / 3600) * 1000).toFixed(3);
console.log(`frame cost (wall time of a game minute's 3600 frames): median ${frames[frames.length >> 1].toFixed(3)} s ` +
  `(${perFrameMs(frames[frames.length >> 1])} ms a frame), largest ${frames[frames.length - 1].toFixed(3)} s ` +
  `(${perFrameMs(frames[frames.length - 1])} ms a frame)`);
if (ratio > kMemoryBar) fail(`resident memory grew by ${((ratio - 1) * 100).toFixed(1)} % from hour 1 to hour 10, over the bar of 10 %`);
console.log('soak: resident memory after 10 game hours within 10 % of that after 1');
