// What closes the mine's edge and what points the way: a rough rock cliff ("RockWall") with
// fallen boulders along its foot and the darker earth beyond the ground ("OuterGround"), both
// with their base at the origin and painted facet by facet with noise; the quarry's floor
// ("QuarryFloor", a slab the floor material shades, quarry_floor.js); and the guide arrow, a flat
// arrow the page turns to face the camera.
import { BoxGeometry, Color, CylinderGeometry, DodecahedronGeometry, PlaneGeometry } from 'three';
import { box, merged, noise, paintFacets, painted } from './geometry_kit.js';

// Both are drawn at whatever scale the content gives them, so their roughness and their facets
// are fractions of the mesh's own size. Their painted colours are shades around white: the
// content's material colour, which multiplies them, stays the colour of the rock and the earth.
const ROCK_DARK = new Color(0.62, 0.62, 0.66);
const ROCK_LIGHT = new Color(1.2, 1.14, 1.06);
const ROCK_RUST = new Color(1.15, 0.82, 0.62);

/// A rough cliff filling the extents `e`, its foot level on the ground at the origin.
export function rockWall(e) {
  const [ex, ey, ez] = e;
  const h = 2 * ey;
  const geometry = new BoxGeometry(2 * ex, h, 2 * ez, 8, 6, 10).translate(0, ey, 0).toNonIndexed();
  geometry.deleteAttribute('uv');
  const p = geometry.attributes.position.array;
  for (let i = 0; i < p.length; i += 3) {
    const [u, v, w] = [p[i] / (2 * ex), p[i + 1] / h, p[i + 2] / (2 * ez)];
    const n1 = noise(u * 4, v * 3, w * 4) - 0.5;
    const n2 = noise(u * 4 + 17, v * 3 + 5, w * 4 + 31) - 0.5;
    // The faces lean in towards the crest and bulge in and out; the crest is jagged and the
    // foot stays on the ground.
    const across = u - Math.sign(u) * Math.min(Math.abs(u), 0.15 * v) + 0.16 * n1;
    const along = w - Math.sign(w) * Math.min(Math.abs(w), 0.06 * v) + 0.1 * n2;
    const up = v > 0.99 ? 1 + 0.24 * (noise(u * 3 + 3, 0, w * 3 + 9) - 0.35) : v * (1 + 0.2 * n2);
    p[i] = across * 2 * ex;
    p[i + 1] = up * h;
    p[i + 2] = along * 2 * ez;
  }
  geometry.computeVertexNormals();
  const paint = (x, y, z, color) => {
    const [u, v, w] = [x / (2 * ex), y / h, z / (2 * ez)];
    const light = 0.35 + 0.45 * v + 0.8 * (noise(u * 9, v * 7, w * 9) - 0.5);
    color.lerpColors(ROCK_DARK, ROCK_LIGHT, Math.min(1, Math.max(0, light)));
    if (noise(u * 3 + 50, v * 2, w * 3) > 0.6) color.lerp(ROCK_RUST, 0.5);
  };
  return merged(paintFacets(geometry, paint), paintFacets(boulders(ex, ey, ez), paint));
}

/// Where the boulders lie along each long face of a wall: along it (-0.5..0.5), their size, and
/// how far they are sunk into the ground, all as shares of the wall.
const BOULDERS = [[-0.38, 0.16, 0.3], [-0.1, 0.1, 0.2], [0.05, 0.2, 0.35], [0.3, 0.12, 0.25], [0.42, 0.08, 0.2]];

/// Rocks fallen at the foot of both long faces of a wall of extents e, half sunk. The biggest
/// reach about a twentieth of the wall's width past its foot; they hold nothing the miner meets
/// (the level's edge is its own collider), so a miner hugging a wall may stand in a boulder's skirt.
function boulders(ex, ey, ez) {
  const parts = [];
  for (const side of [-1, 1]) {
    BOULDERS.forEach(([along, size, sunk], k) => {
      const r = size * 2 * Math.min(ex, ez);
      const rock = new DodecahedronGeometry(1, 0).scale(r, r * 0.75 * (ex / ey), r)
        .rotateY(k * 1.3 + side)
        .translate(side * (ex * 0.86 - r * 0.4), r * (0.75 - sunk) * (ex / ey) * 0.6, along * 2 * ez);
      parts.push(rock);
    });
  }
  const rocks = merged(...parts);
  rocks.deleteAttribute('uv');
  rocks.computeVertexNormals();
  return rocks;
}

/// The quarry floor: a unit slab centred on the origin (as the content's box is), its colour
/// left to the floor material.
export const quarryFloor = () => new BoxGeometry(1, 1, 1);

const EARTH_DARK = new Color(0.78, 0.76, 0.74);
const EARTH_LIGHT = new Color(1.12, 1.06, 1.0);
const MOSS = new Color(0.86, 1.02, 0.74);
const EARTH_SIDES = new Color(0.6, 0.58, 0.56);

/// A flat slab of earth filling the extents `e`, its base at the origin, mottled on top: a fine
/// plane over a plain box just below it, since only the top is ever seen closely.
export function outerGround(e) {
  const [ex, ey, ez] = e;
  const top = new PlaneGeometry(2 * ex, 2 * ez, 40, 60).rotateX(-Math.PI / 2).translate(0, 2 * ey, 0).toNonIndexed();
  top.deleteAttribute('uv');
  paintFacets(top, (x, y, z, color) => {
    const [u, w] = [x / (2 * ex), z / (2 * ez)];
    color.lerpColors(EARTH_DARK, EARTH_LIGHT, noise(u * 40, 0, w * 70));
    if (noise(u * 9 + 40, 7, w * 16) > 0.62) color.lerp(MOSS, 0.6);
  });
  const body = painted(new BoxGeometry(2 * ex, 1.96 * ey, 2 * ez).translate(0, 0.98 * ey, 0), EARTH_SIDES);
  return merged(top, body);
}

/// An arrow in the x-y plane pointing down (-y), centred on the origin, facing +z: a bright face
/// on a dark rim so it reads against any ground. Its head is a three-sided prism.
export function guideArrow() {
  const arrow = (hex, grow, depth, z) => [
    painted(box(0.28 + 2 * grow, 0.5 + 2 * grow, depth, 0, 0.2, z), hex),
    painted(new CylinderGeometry(0.42 + 2 * grow, 0.42 + 2 * grow, depth, 3).rotateX(Math.PI / 2)
      .translate(0, -0.03, z), hex),
  ];
  return merged(...arrow('#4a1408', 0.05, 0.06, -0.03), ...arrow('#ffffff', 0, 0.1, 0.03));
}
