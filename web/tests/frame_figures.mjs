// The figures of a run of frames as the speed suite records them (each frame's step, copy and
// render in ms, the times between animation frames, the draw calls and instances seen): medians
// and 95th percentiles, by nearest rank, so every figure is a time some frame really took.

/// The smallest of `values` that at least `share` of them do not exceed; NaN when there are none.
export function percentile(values, share) {
  if (!values.length) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(share * sorted.length) - 1))];
}

export const median = (values) => percentile(values, 0.5);

/// One page's recorded frames in figures; `totals` keeps each frame's step + copy + render,
/// `partsP95` the 95th percentiles of step, copy and render apart.
export function summary(record) {
  const totals = record.parts.map(([step, copy, render]) => step + copy + render);
  const part = (index, share = 0.5) => percentile(record.parts.map((parts) => parts[index]), share);
  return {
    frames: totals.length, total: median(totals), p95: percentile(totals, 0.95),
    step: part(0), copy: part(1), render: part(2), partsP95: [0, 1, 2].map((index) => part(index, 0.95)), totals,
    interval: median(record.intervals), intervalP95: percentile(record.intervals, 0.95),
    drawCalls: Math.max(0, ...record.drawCalls), instances: median(record.instances), canvas: record.canvas,
  };
}

/// The recordings of several rounds of one page as one: their frames together, the first's canvas.
export const pooled = (records) => ({
  parts: records.flatMap((record) => record.parts), intervals: records.flatMap((record) => record.intervals),
  drawCalls: records.flatMap((record) => record.drawCalls), instances: records.flatMap((record) => record.instances),
  canvas: records[0].canvas,
});
