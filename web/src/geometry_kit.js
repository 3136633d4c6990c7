// Small tools the models are built with: boxes placed by their centre, parts merged into one
// geometry (one draw call a model), parts painted in their own colour for vertex-coloured models,
// and a smooth value noise that roughens rock and earth the same way on every load.
import { BoxGeometry, BufferAttribute, Color } from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

/// A box of `w` x `h` x `d` centred on (x, y, z), its faces cut into `cuts` squares a side.
export const box = (w, h, d, x = 0, y = 0, z = 0, ...cuts) => new BoxGeometry(w, h, d, ...cuts).translate(x, y, z);

const nonIndexed = (geometry) => (geometry.index ? geometry.toNonIndexed() : geometry);

export const merged = (...parts) => mergeGeometries(parts.map(nonIndexed));

/// `geometry` with every vertex in `hex` (sRGB), ready to merge with other painted parts.
export function painted(geometry, hex) {
  const part = nonIndexed(geometry);
  part.deleteAttribute('uv');
  const { r, g, b } = new Color(hex);
  const colors = new Float32Array(3 * part.attributes.position.count);
  for (let i = 0; i < colors.length; i += 3) {
    colors[i] = r;
    colors[i + 1] = g;
    colors[i + 2] = b;
  }
  part.setAttribute('color', new BufferAttribute(colors, 3));
  return part;
}

/// Paints each triangle of a non-indexed `geometry` with `colorAt(cx, cy, cz, target)` at its
/// centre: flat facets, the low-poly look of the rest of the mine.
export function paintFacets(geometry, colorAt) {
  const position = geometry.attributes.position.array;
  const colors = new Float32Array(position.length);
  const color = new Color();
  for (let i = 0; i < position.length; i += 9) {
    const cx = (position[i] + position[i + 3] + position[i + 6]) / 3;
    const cy = (position[i + 1] + position[i + 4] + position[i + 7]) / 3;
    const cz = (position[i + 2] + position[i + 5] + position[i + 8]) / 3;
    colorAt(cx, cy, cz, color);
    for (let k = 0; k < 9; k += 3) {
      colors[i + k] = color.r;
      colors[i + k + 1] = color.g;
      colors[i + k + 2] = color.b;
    }
  }
  geometry.setAttribute('color', new BufferAttribute(colors, 3));
  return geometry;
}

function lattice(ix, iy, iz) {
  let h = Math.imul(ix, 374761393) ^ Math.imul(iy, 668265263) ^ Math.imul(iz, 2147483647);
  h = Math.imul(h ^ (h >>> 13), 1274126177);
  return ((h ^ (h >>> 16)) >>> 0) / 4294967296;
}

const smooth = (t) => t * t * (3 - 2 * t);
const mix = (a, b, t) => a + (b - a) * t;

/// Value noise in 0..1, smooth across space, the same for the same point every time.
export function noise(x, y, z) {
  const ix = Math.floor(x);
  const iy = Math.floor(y);
  const iz = Math.floor(z);
  const fx = smooth(x - ix);
  const fy = smooth(y - iy);
  const fz = smooth(z - iz);
  const plane = (k) => mix(
    mix(lattice(ix, iy, k), lattice(ix + 1, iy, k), fx),
    mix(lattice(ix, iy + 1, k), lattice(ix + 1, iy + 1, k), fx), fy);
  return mix(plane(iz), plane(iz + 1), fz);
}
