// Geometry for every mesh name the content uses, one part per material slot. Shapes that stand
// on the ground (blocks, buildings, circles) have their base at the origin, pieces that fly are
// centred on it, as the content places them. A name the table does not know becomes a box of
// the mesh's extents, so new content is visible before it gets a shape of its own.
import * as THREE from 'three';
import { mergeGeometries } from 'three/examples/jsm/utils/BufferGeometryUtils.js';

const box = (w, h, d, x = 0, y = 0, z = 0) => new THREE.BoxGeometry(w, h, d).translate(x, y, z);
const merged = (...parts) => mergeGeometries(parts.map((p) => p.toNonIndexed()));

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

function house(e, roof) {
  const body = box(e[0] * 1.6, e[1] * 1.3, e[2] * 1.6, 0, e[1] * 0.65, 0);
  const top = new THREE.ConeGeometry(e[0] * 1.35, e[1] * 0.7, 4).rotateY(Math.PI / 4)
    .translate(0, e[1] * 1.3 + e[1] * 0.35, 0);
  return roof ? merged(body, top) : body;
}

const named = {
  BlockBody: [() => box(1, 0.85, 1, 0, 0.425, 0)],
  BlockTop_Intact: [() => box(0.94, 0.15, 0.94, 0, 0.075, 0), () => blockEdge(0.15)],
  BlockTop_Cracked: [() => blockTop(4, 0.13), () => blockEdge(0.1)],
  BlockTop_Split: [() => blockTop(4, 0.1), () => blockEdge(0.07)],
  BlockTop_Crumbled: [() => blockTop(9, 0.07), () => blockEdge(0.04)],
  OrePiece: [() => new THREE.IcosahedronGeometry(0.2, 0)],
  Coin: [() => new THREE.CylinderGeometry(0.15, 0.15, 0.05, 14)],
  Key: [() => merged(new THREE.TorusGeometry(0.1, 0.035, 6, 12).translate(-0.18, 0, 0), box(0.32, 0.06, 0.06, 0.08, 0, 0),
    box(0.06, 0.1, 0.06, 0.2, -0.05, 0))],
  GuideArrow: [() => new THREE.ConeGeometry(0.3, 0.8, 12).rotateX(Math.PI)],
  RangeCircle: [() => new THREE.RingGeometry(1.3, 1.5, 40).rotateX(-Math.PI / 2).translate(0, 0.02, 0)],
  OreBuyer: [(e) => house(e, true)],
  PickaxeBuilding: [(e) => house(e, true)],
  StackBuilding: [(e) => house(e, false)],
  IdleMinerBuilding: [(e) => merged(house(e, false), new THREE.CylinderGeometry(e[0] * 0.3, e[0] * 0.3, e[1] * 1.2, 10)
    .translate(e[0] * 0.5, e[1] * 1.9, e[2] * 0.4))],
  Cube: [() => new THREE.BoxGeometry(1, 1, 1)],
  Sphere: [() => new THREE.SphereGeometry(0.5, 16, 12)],
  Capsule: [() => new THREE.CapsuleGeometry(0.5, 1, 6, 12)],
  Cylinder: [() => new THREE.CylinderGeometry(0.5, 0.5, 2, 16)],
  Quad: [() => new THREE.PlaneGeometry(1, 1)],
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
