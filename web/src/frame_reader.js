// The frame as the page keeps it. The core sends each capture as numbers in its memory (the
// layout is engine/view/snapshot_frame.h) with a small JSON text only when the canvas or the
// world texts changed or something new is named; the batch table only when it changed, and of
// the instance matrices only the ranges that changed. This keeps the rest from the captures
// before, so any number of captures between two draws leaves the frame whole: the matrices in a
// copy of their own (the core's space), and the ranges changed since the view last took them.
const HEADER = 23;
const BATCH = 12;
const OUTLINE = 26;
const PARTICLE = 13;
const VIBRATION = 2;
const SOUND = 6;
/// Ranges kept for the view beyond this many are merged into one covering them all.
const MOST_RANGES = 256;
const NONE = Object.freeze([]);

export class FrameReader {
  constructor() {
    this.names = [];
    /// The instance matrices of the last capture, 16 floats each, in the core's space.
    this.matrices = new Float32Array(16 * 1024);
    this.frame = {
      instances: 0,
      camera: { present: false, position: [0, 0, 0], rotation: [0, 0, 0, 1], fieldOfView: 50, nearClip: 0.3, farClip: 200, background: [0, 0, 0, 1] },
      batches: [],
      /// Counts the batch tables read, so a reader tells a new one at a glance; likewise the canvas.
      batchSerial: 0,
      ui: [],
      uiSerial: 0,
      worldTexts: [],
      outlines: NONE,
      particles: NONE,
      vibrations: NONE,
      sounds: NONE,
      /// Instance ranges changed since the view last took them: first, count, first, count, ...
      changed: [],
    };
  }

  /// Reads the capture whose numbers start at float `at` of `heap`, its instance matrices at float
  /// `matrices`, with its text (a JSON text, or '').
  read(heap, at, matrices, text) {
    const frame = this.frame;
    if (text) this.readText(JSON.parse(text));
    const instances = heap[at];
    this.reserve(instances);
    frame.instances = instances;
    this.readCamera(heap, at + 8);
    let next = at + HEADER;
    if (heap[at + 1] === 1) next = this.readBatches(heap, next, heap[at + 2]);
    next = this.readRanges(heap, next, heap[at + 3], matrices);
    next = this.readOutlines(heap, next, heap[at + 4]);
    next = this.readParticles(heap, next, heap[at + 5]);
    next = this.readVibrations(heap, next, heap[at + 6]);
    this.readSounds(heap, next, heap[at + 7]);
    return frame;
  }

  /// Hands the changed ranges over to whoever draws them; the list starts anew.
  takeChanged(into) {
    into.length = 0;
    for (const value of this.frame.changed) into.push(value);
    this.frame.changed.length = 0;
    return into;
  }

  reserve(instances) {
    if (this.matrices.length >= 16 * instances) return;
    const grown = new Float32Array(32 * instances);
    grown.set(this.matrices);
    this.matrices = grown;
  }

  readText(changes) {
    if (changes.names) this.names.push(...changes.names);
    if (changes.ui) {
      const { ui } = this.frame;
      ui.length = changes.ui.count;
      for (const [index, node] of changes.ui.nodes) ui[index] = node;
      this.frame.uiSerial += 1;
    }
    if (changes.worldTexts) this.frame.worldTexts = changes.worldTexts;
  }

  readCamera(heap, at) {
    const camera = this.frame.camera;
    camera.present = heap[at] === 1;
    for (let i = 0; i < 3; i++) camera.position[i] = heap[at + 1 + i];
    for (let i = 0; i < 4; i++) camera.rotation[i] = heap[at + 4 + i];
    camera.fieldOfView = heap[at + 8];
    camera.nearClip = heap[at + 9];
    camera.farClip = heap[at + 10];
    for (let i = 0; i < 4; i++) camera.background[i] = heap[at + 11 + i];
  }

  readBatches(heap, at, count) {
    const batches = [];
    for (let b = 0; b < count; b++, at += BATCH) {
      batches.push({
        mesh: this.names[heap[at]], slot: heap[at + 1], material: this.names[heap[at + 2]],
        color: Array.from(heap.subarray(at + 3, at + 7)), extents: Array.from(heap.subarray(at + 7, at + 10)),
        first: heap[at + 10], count: heap[at + 11],
      });
    }
    this.frame.batches = batches;
    this.frame.batchSerial += 1;
    return at;
  }

  /// Copies the changed matrices out of the core's memory and notes their ranges for the view.
  readRanges(heap, at, count, matrices) {
    const changed = this.frame.changed;
    for (let r = 0; r < count; r++, at += 2) {
      const first = heap[at];
      const length = heap[at + 1];
      this.matrices.set(heap.subarray(matrices + 16 * first, matrices + 16 * (first + length)), 16 * first);
      changed.push(first, length);
    }
    if (changed.length > 2 * MOST_RANGES) mergeRanges(changed);
    return at;
  }

  readOutlines(heap, at, count) {
    if (count === 0) {
      this.frame.outlines = NONE;
      return at;
    }
    const outlines = [];
    for (let o = 0; o < count; o++, at += OUTLINE) {
      outlines.push({
        mesh: this.names[heap[at]], slot: heap[at + 1], extents: Array.from(heap.subarray(at + 2, at + 5)),
        color: Array.from(heap.subarray(at + 5, at + 9)), width: heap[at + 9], matrix: heap.slice(at + 10, at + 26),
      });
    }
    this.frame.outlines = outlines;
    return at;
  }

  readParticles(heap, at, count) {
    if (count === 0) {
      this.frame.particles = NONE;
      return at;
    }
    const bursts = [];
    for (let p = 0; p < count; p++, at += PARTICLE) {
      bursts.push({
        name: this.names[heap[at]], position: Array.from(heap.subarray(at + 1, at + 4)), plays: heap[at + 4],
        color: Array.from(heap.subarray(at + 5, at + 9)), count: heap[at + 9], speed: heap[at + 10],
        size: heap[at + 11], duration: heap[at + 12],
      });
    }
    this.frame.particles = bursts;
    return at;
  }

  readVibrations(heap, at, count) {
    const pulses = count === 0 ? NONE : [];
    for (let v = 0; v < count; v++, at += VIBRATION) pulses.push({ kind: heap[at], intensity: heap[at + 1] });
    this.frame.vibrations = pulses;
    return at;
  }

  readSounds(heap, at, count) {
    const sounds = count === 0 ? NONE : [];
    for (let s = 0; s < count; s++, at += SOUND) {
      sounds.push({
        key: this.names[heap[at]], clip: this.names[heap[at + 1]], file: this.names[heap[at + 2]],
        source: heap[at + 3], volume: heap[at + 4], pitch: heap[at + 5],
      });
    }
    this.frame.sounds = sounds;
    return at;
  }
}

/// Replaces the ranges (first, count pairs) with one covering them all.
function mergeRanges(ranges) {
  let low = Infinity;
  let high = 0;
  for (let i = 0; i < ranges.length; i += 2) {
    low = Math.min(low, ranges[i]);
    high = Math.max(high, ranges[i] + ranges[i + 1]);
  }
  ranges.length = 0;
  ranges.push(low, high - low);
}
