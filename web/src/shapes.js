// Geometry for every mesh name the content uses, one part per material slot. Shapes that stand
// on the ground (blocks, buildings, circles) have their base at the origin, pieces that fly are
// centred on it, as the content places them. A name the table does not know becomes a box of
// the mesh's extents, so new content is visible before it gets a shape of its own. The shops,
// the rock walls, the grounds and the ore (buildings.js, scenery.js, ore_shapes.js) are painted
// models: the view draws a geometry with a colour attribute with vertex colours.
import {
  BoxGeometry, CapsuleGeometry, CylinderGeometry, PlaneGeometry, RingGeometry,
  SphereGeometry, TorusGeometry,
} from 'three';
import { box, merged } from './geometry_kit.js';
import { BUILDINGS } from './buildings.js';
import { guideArrow, outerGround, quarryFloor, rockWall } from './scenery.js';
import { blockRock, blockVeins, gem, intactTop } from './ore_shapes.js';
import { PICKAXES } from './pickaxes.js';

function blockTop(pieces, height) {
  // The plate breaks into more, lower pieces as the block takes damage.
  const gap = 0.06;
  const parts = [];
  const n = Math.sqrt(pieces);
  const size = (1 - gap * (n - 1)) / n;
  for (let i = 0; i < n; i++) {
    for (let j = 0; j < n; j++) {
      const x = -0.5 + size / 2 + i * (size + gap);
      const z = -0.5 + size / 2 + j * (size + gap);
      parts.push(box(size, height * (1 - 0.15 * ((i + j) % 2)), size, x, height / 2, z));
    }
  }
  return merged(...parts);
}

function blockEdge(height) {
  const t = 0.05;
  return merged(box(1, height, t, 0, height / 2, 0.5 - t / 2), box(1, height, t, 0, height / 2, -0.5 + t / 2),
    box(t, height, 1, 0.5 - t / 2, height / 2, 0), box(t, height, 1, -0.5 + t / 2, height / 2, 0));
}

const named = {
  BlockBody: [blockVeins, blockRock],
  BlockTop_Intact: [intactTop, () => blockEdge(0.15)],
  BlockTop_Cracked: [() => blockTop(4, 0.13), () => blockEdge(0.1)],
  BlockTop_Split: [() => blockTop(4, 0.1), () => blockEdge(0.07)],
  BlockTop_Crumbled: [() => blockTop(9, 0.07), () => blockEdge(0.04)],
  OrePiece: [gem],
  Coin: [() => new CylinderGeometry(0.15, 0.15, 0.05, 14)],
  Key: [() => merged(new TorusGeometry(0.1, 0.035, 6, 12).translate(-0.18, 0, 0), box(0.32, 0.06, 0.06, 0.08, 0, 0),
    box(0.06, 0.1, 0.06, 0.2, -0.05, 0))],
  // Sized like the content's marker, which is 0.6 wide and 0.8 tall at scale 1.
  GuideArrow: [(e) => guideArrow().scale(e[0] / 0.3, e[1] / 0.4, 1)],
  RangeCircle: [() => new RingGeometry(1.3, 1.5, 40).rotateX(-Math.PI / 2).translate(0, 0.02, 0)],
  ...PICKAXES,
  ...Object.fromEntries(Object.entries(BUILDINGS).map(([name, model]) => [name, [model]])),
  RockWall: [rockWall],
  OuterGround: [outerGround],
  QuarryFloor: [quarryFloor],
  Cube: [() => new BoxGeometry(1, 1, 1)],
  Sphere: [() => new SphereGeometry(0.5, 16, 12)],
  Capsule: [() => new CapsuleGeometry(0.5, 1, 6, 12)],
  Cylinder: [() => new CylinderGeometry(0.5, 0.5, 2, 16)],
  Quad: [() => new PlaneGeometry(1, 1)],
};

const cache = new Map();

/// The geometry of `mesh`'s part `slot`; `mesh` is the asset's path ("meshes/BlockBody") or a
/// built-in name ("Cube"), `extents` are the mesh's half sizes from the content.
export function geometryFor(mesh, slot, extents = [0.5, 0.5, 0.5]) {
  const key = `${mesh}#${slot}`;
  if (!cache.has(key)) {
    const parts = named[mesh.slice(mesh.lastIndexOf('/') + 1)];
    const make = parts ? parts[Math.min(slot, parts.length - 1)] : (e) => box(2 * e[0], 2 * e[1], 2 * e[2]);
    cache.set(key, make(extents));
  }
  return cache.get(key);
}
