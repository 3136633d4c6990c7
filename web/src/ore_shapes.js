// What the ore looks like: blocks of rough grey rock with crystals of their ore breaking out of
// the sides and the top, and the pieces they drop, cut like gems. A block's ore colour comes
// from its material (part 0 of the body and of the top); the rock of the body is part 1, in a
// rock material of its own. Painted shades are multipliers around white, so the material's
// colour stays the colour the player learns for each ore: crystals shine brighter than it, the
// plate under them a little darker.
import { ConeGeometry, CylinderGeometry, OctahedronGeometry } from 'three';
import { box, merged, noise, paintFacets } from './geometry_kit.js';

const BODY_HEIGHT = 0.85;

/// A crystal: a stretched eight-faced point of `length` along local y, turned by `tilt`
/// radians about x and `heading` about y, and placed at (x, y, z).
function crystal(length, width, x, y, z, tilt, heading) {
  return new OctahedronGeometry(0.5, 0).scale(width, length, width * 0.8)
    .rotateX(tilt).rotateY(heading).translate(x, y, z);
}

/// Shades each facet of `geometry` between `dark` and `light` by a smooth noise at its centre.
function shaded(geometry, dark, light, grain) {
  const facets = geometry.index ? geometry.toNonIndexed() : geometry;
  facets.deleteAttribute('uv');
  return paintFacets(facets, (x, y, z, color) => {
    const shade = dark + (light - dark) * noise(x * grain + 11, y * grain + 3, z * grain + 7);
    color.setRGB(shade, shade, shade);
  });
}

/// The body's rock (part 1), a little inside its square so rows of blocks show their seams, its
/// faces pushed in and out by noise.
export function blockRock() {
  const geometry = box(0.97, BODY_HEIGHT, 0.97, 0, BODY_HEIGHT / 2, 0, 3, 3, 3).toNonIndexed();
  geometry.deleteAttribute('uv');
  const p = geometry.attributes.position.array;
  for (let i = 0; i < p.length; i += 3) {
    const dent = 0.025 * (noise(p[i] * 5 + 1, p[i + 1] * 5, p[i + 2] * 5 + 2) - 0.5);
    p[i] += Math.sign(p[i]) * dent;
    p[i + 2] += Math.sign(p[i + 2]) * dent;
  }
  geometry.computeVertexNormals();
  return shaded(geometry, 0.78, 1.12, 6);
}

/// The ore showing on each side: flat crystal faces set into the rock, along the face
/// (-0.5..0.5), at a height (share of the body), their width and a turn in the face's plane.
const VEINS = [[-0.24, 0.3, 0.3, 0.5], [0.16, 0.62, 0.24, -0.6], [0.3, 0.22, 0.18, 1.1]];
const SIDES = [0, Math.PI / 2, Math.PI, -Math.PI / 2];

/// The ore of the body (part 0): crystal faces standing a little proud of each of its four
/// sides, a different few on each, never far enough out to show as spikes.
export function blockVeins() {
  const parts = [];
  SIDES.forEach((heading, side) => {
    VEINS.forEach(([along, height, width, turn], k) => {
      if ((side + k) % 3 === 2) return;
      const inlay = new OctahedronGeometry(0.5, 0).scale(width, width * 0.6, 0.07).rotateZ(turn)
        .translate(along, height * BODY_HEIGHT, 0.485).rotateY(heading);
      parts.push(inlay);
    });
  });
  return shaded(merged(...parts), 1.2, 1.5, 9);
}

/// Crystals standing up from the intact top plate: clusters of two or three points.
const CLUSTERS = [[-0.22, -0.2, 0.34], [0.22, 0.16, 0.28], [-0.16, 0.26, 0.2], [0.28, -0.26, 0.18]];

/// The intact top's ore (part 0; the dark rim is part 1): a plate a little darker than the
/// crystals on it.
export function intactTop() {
  const plate = shaded(box(0.94, 0.15, 0.94, 0, 0.075, 0, 4, 1, 4), 0.6, 0.82, 7);
  const points = CLUSTERS.flatMap(([x, z, size], k) => [
    crystal(size, size * 0.6, x, 0.15 + size * 0.25, z, 0.3, k),
    crystal(size * 0.7, size * 0.5, x + size * 0.35, 0.15 + size * 0.15, z - size * 0.25, -0.6, k + 1),
  ]);
  return merged(plate, shaded(merged(...points), 1.3, 1.7, 9));
}

/// An ore piece: a brilliant-cut stone of radius 0.2, crown up, centred on the origin.
export function gem() {
  const crown = new CylinderGeometry(0.11, 0.2, 0.09, 8).translate(0, 0.045, 0);
  const pavilion = new ConeGeometry(0.2, 0.2, 8).rotateX(Math.PI).translate(0, -0.1, 0);
  const stone = merged(crown, pavilion);
  stone.deleteAttribute('uv');
  stone.computeVertexNormals();
  return stone;
}
