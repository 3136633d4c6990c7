// Writes what a long run printed into README.md between its two markers, with the machine and
// the date, so the README's figures are the run's own words, never typed by hand.
//   node scripts/readme_section.mjs README.md NAME "make soak" < summary.txt
// NAME picks the markers <!-- NAME:begin --> and <!-- NAME:end -->.
import { readFileSync, writeFileSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';

/// The README with the text between NAME's markers replaced by `block`; throws naming the
/// marker when one is missing or they are out of order.
export function replaceSection(readme, name, block) {
  const begin = `<!-- ${name}:begin -->`;
  const end = `<!-- ${name}:end -->`;
  const from = readme.indexOf(begin);
  const to = readme.indexOf(end);
  if (from < 0 || to < 0 || to < from) throw new Error(`README has no ${begin} … ${end} pair in that order`);
  return `${readme.slice(0, from + begin.length)}\n${block}\n${readme.slice(to)}`;
}

/// The block: where and when the command ran, then its own lines as they came.
export function sectionBlock(command, printed, machine) {
  const lines = printed.trimEnd();
  return `Printed by \`${command}\` on ${machine.date} on ${machine.cpu} (${machine.processors} processors), `
    + `load average ${machine.load} at the end:\n\n\`\`\`text\n${lines}\n\`\`\``;
}

function main([readmePath, name, command]) {
  if (!readmePath || !name || !command) throw new Error('usage: readme_section.mjs README.md NAME "COMMAND" < printed.txt');
  const printed = readFileSync(0, 'utf8');
  if (!printed.trim()) throw new Error('nothing was printed to write');
  const machine = {
    date: new Date().toISOString().slice(0, 10),
    cpu: (cpus()[0]?.model || 'an unknown processor').replace(/\s+/g, ' ').trim(),
    processors: cpus().length,
    load: loadavg()[0].toFixed(2),
  };
  writeFileSync(readmePath, replaceSection(readFileSync(readmePath, 'utf8'), name, sectionBlock(command, printed, machine)));
  console.log(`${readmePath}: what ${command} printed is written`);
}

if (import.meta.url === `file://${process.argv[1]}`) {
  try {
    main(process.argv.slice(2));
  } catch (error) {
    console.error(`readme_section: ${error.message}`);
    process.exit(1);
  }
}
