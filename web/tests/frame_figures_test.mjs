// The speed suite's arithmetic, without a browser: nearest-rank percentiles of unsorted frame
// times, and a page's frames summed and summed up part by part.
import assert from 'node:assert/strict';
import test from 'node:test';

import { percentile, pooled, summary } from './frame_figures.mjs';

test('percentiles are nearest-rank times some frame took', () => {
  const cases = [
    { values: [3, 1, 2], share: 0.5, expected: 2 },
    { values: [4, 1, 3, 2], share: 0.5, expected: 2 },
    { values: [10, 1, 2, 3, 4, 5, 6, 7, 8, 9], share: 0.95, expected: 10 },
    { values: Array.from({ length: 100 }, (_, i) => 100 - i), share: 0.95, expected: 95 },
    { values: [7], share: 0.95, expected: 7 },
    { values: [5, 6], share: 0, expected: 5 },
    { values: [5, 6], share: 1, expected: 6 },
  ];
  for (const { values, share, expected } of cases) {
    assert.equal(percentile(values, share), expected, `${share} of ${JSON.stringify(values)}`);
  }
  assert.ok(Number.isNaN(percentile([], 0.5)), 'no frames have no median');
});

test('the frames are left in the order they came', () => {
  const values = [3, 1, 2];
  percentile(values, 0.5);
  assert.deepEqual(values, [3, 1, 2]);
});

test("a page's frames: each total is its step, copy and render; the parts' medians apart", () => {
  const record = {
    parts: [[0.1, 0.5, 0.4], [0.2, 0.1, 3.0], [0.1, 0.6, 0.5]],
    intervals: [16, 50, 17], drawCalls: [12, 22, 13], instances: [400, 440, 420], canvas: [390, 740],
  };
  const figures = summary(record);
  assert.deepEqual(figures.totals.map((total) => Number(total.toFixed(6))), [1.0, 3.3, 1.2]);
  assert.equal(figures.frames, 3);
  assert.equal(Number(figures.total.toFixed(6)), 1.2);
  assert.equal(Number(figures.p95.toFixed(6)), 3.3);
  assert.deepEqual([figures.step, figures.copy, figures.render], [0.1, 0.5, 0.5]);
  assert.deepEqual(figures.partsP95, [0.2, 0.6, 3.0], "each part's slowest frame, not the slowest total's parts");
  assert.deepEqual([figures.interval, figures.intervalP95], [17, 50]);
  assert.equal(figures.drawCalls, 22, 'the most draw calls of any frame');
  assert.equal(figures.instances, 420);
});

test('rounds pooled are their frames together, not a median of their medians', () => {
  const round = (times) => ({ parts: times.map((time) => [0, 0, time]), intervals: times, drawCalls: [1], instances: [9], canvas: [4, 2] });
  const figures = summary(pooled([round([1, 1, 1]), round([5, 6])]));
  assert.equal(figures.frames, 5);
  assert.equal(figures.total, 1, 'three of the five frames took 1 ms');
  assert.equal(figures.intervalP95, 6);
  assert.deepEqual(figures.canvas, [4, 2]);
});
