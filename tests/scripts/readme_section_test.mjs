// The writer of a long run's figures into the README: only the text between the run's own two
// markers changes, and missing or swapped markers are named instead of writing anywhere.
import assert from 'node:assert/strict';
import test from 'node:test';

import { replaceSection, sectionBlock } from '../../scripts/readme_section.mjs';

const machine = { date: '2027-01-03', cpu: 'A CPU', processors: 2, load: '0.50' };

test('only the text between the named markers changes', () => {
  const readme = 'top\n<!-- soak:begin -->\nold figures\n<!-- soak:end -->\n<!-- kill:begin -->\nkept\n<!-- kill:end -->\n';
  const written = replaceSection(readme, 'soak', sectionBlock('make soak', 'ratio 1.02\n\n', machine));
  assert.equal(written, 'top\n<!-- soak:begin -->\nPrinted by `make soak` on 2027-01-03 on A CPU (2 processors), '
    + 'load average 0.50 at the end:\n\n```text\nratio 1.02\n```\n<!-- soak:end -->\n<!-- kill:begin -->\nkept\n<!-- kill:end -->\n');
});

test('a missing or swapped marker is named, and nothing is written', () => {
  for (const readme of ['no markers', '<!-- soak:end --> then <!-- soak:begin -->', '<!-- soak:begin --> alone']) {
    assert.throws(() => replaceSection(readme, 'soak', 'x'), /<!-- soak:begin --> … <!-- soak:end -->/);
  }
});
