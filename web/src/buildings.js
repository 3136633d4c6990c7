// The four shops, each its own vertex-coloured model so a player tells them apart from the
// steep camera at a glance: the ore buyer's market cart under a striped awning, the pickaxe
// forge with a giant pickaxe leaning on its anvil, the backpack shop as a giant backpack, the
// idle miner's drill rig with its conveyor and the tray its ores pile on. Each fills the mesh's extents `e` (half
// sizes) with its base at the origin and its front towards -x, where its pad lies. The content's
// material colour multiplies the painted colours, so the whole model stays one draw call.
import { ConeGeometry, CylinderGeometry, IcosahedronGeometry, Quaternion, Vector3 } from 'three';
import { box, merged, painted } from './geometry_kit.js';

const UP = new Vector3(0, 1, 0);

const slab = (hex, [w, h, d], [x, y, z]) => painted(box(w, h, d, x, y, z), hex);

/// A round post of radius `r` standing `h` high on the point `at`.
const post = (hex, r, h, [x, y, z], sides = 8) =>
  painted(new CylinderGeometry(r, r, h, sides).translate(x, y + h / 2, z), hex);

/// A wheel or a roll: a cylinder lying along z.
const roll = (hex, r, length, [x, y, z], sides = 12) =>
  painted(new CylinderGeometry(r, r, length, sides).rotateX(Math.PI / 2).translate(x, y, z), hex);

/// A bar from `from` to `to`, `across` its box sizes perpendicular to it (local x and z).
function beam(hex, from, to, [sx, sz]) {
  const a = new Vector3(...from);
  const b = new Vector3(...to);
  const along = b.clone().sub(a);
  const rotation = new Quaternion().setFromUnitVectors(UP, along.clone().normalize());
  const middle = a.add(b).multiplyScalar(0.5);
  return painted(box(sx, along.length(), sz).applyQuaternion(rotation).translate(middle.x, middle.y, middle.z), hex);
}

const ORE_COLOURS = ['#e2b23a', '#c8743c', '#9fb0c2', '#6fc3de', '#b06ad0', '#d9d2c0'];

/// A mound of ore nuggets of radius `r` around `[x, y, z]` (its base), `n` of them.
function oreHeap([x, y, z], r, n) {
  const nuggets = [];
  for (let i = 0; i < n; i++) {
    const ring = i === 0 ? 0 : i < 7 ? 1 : 2;
    const angle = i * 2.399;
    const spread = ring * r * 0.9;
    const size = r * (0.75 - 0.12 * ring);
    const lift = (2 - ring) * r * 0.7 + size * 0.6;
    nuggets.push(painted(new IcosahedronGeometry(size, 0).rotateY(i).translate(
      x + Math.cos(angle) * spread, y + lift, z + Math.sin(angle) * spread), ORE_COLOURS[i % ORE_COLOURS.length]));
  }
  return nuggets;
}

function awning(e, low, high) {
  const stripes = 6;
  const width = (2 * e[2] * 0.96) / stripes;
  const parts = [];
  for (let i = 0; i < stripes; i++) {
    const z = -e[2] * 0.96 + width * (i + 0.5);
    const hex = i % 2 ? '#f3ede0' : '#d8392b';
    parts.push(beam(hex, [-0.4 * e[0], low, z], [0.97 * e[0], high, z], [0.05, width]));
    parts.push(slab(hex, [0.04, 0.12 * e[1], width], [-0.42 * e[0], low - 0.05 * e[1], z]));
  }
  return parts;
}

function oreBuyer(e) {
  const [ex, ey, ez] = e;
  const h = 2 * ey;
  const deck = 0.06 * h;
  const coin = 0.3 * ex;
  return merged(
    slab('#8b5a2b', [2 * ex, deck, 2 * ez], [0, deck / 2, 0]),
    slab('#7a4a22', [0.08 * ex, 0.68 * h, 1.8 * ez], [0.92 * ex, deck + 0.34 * h, 0]),
    slab('#a8743e', [0.36 * ex, 0.34 * h, 1.7 * ez], [0.05 * ex, deck + 0.17 * h, 0]),
    slab('#dcb06c', [0.44 * ex, 0.04 * h, 1.8 * ez], [0.05 * ex, deck + 0.36 * h, 0]),
    slab('#b8864a', [0.34 * ex, 0.3 * h, 0.55 * ez], [0.55 * ex, deck + 0.15 * h, -0.45 * ez]),
    slab('#c89656', [0.3 * ex, 0.2 * h, 0.5 * ez], [0.55 * ex, deck + 0.1 * h, 0.45 * ez]),
    ...[-1, 1].flatMap((side) => [
      post('#5c3a1e', 0.05 * ex, 0.6 * h, [-0.38 * ex, deck, side * 0.9 * ez]),
      post('#5c3a1e', 0.05 * ex, 0.72 * h, [0.9 * ex, deck, side * 0.9 * ez]),
    ]),
    ...awning(e, 0.66 * h, 0.8 * h),
    post('#5c3a1e', 0.03 * ex, 0.1 * h, [0.6 * ex, 0.77 * h, 0]),
    ...[['#c99a1e', coin, 0.07], ['#f6cd3a', coin * 0.78, 0.1]].map(([hex, r, thick]) => painted(
      new CylinderGeometry(r, r, thick, 20).rotateX(0.55).translate(0.6 * ex, 0.86 * h + coin * 0.8, 0), hex)),
    ...cart(e, deck),
  );
}

/// The ore buyer's cart in front of its stall, heaped with ore.
function cart(e, deck) {
  const [ex, , ez] = e;
  const h = 2 * e[1];
  const x = -0.66 * ex;
  const wheel = 0.13 * h;
  const floor = deck + wheel * 0.9;
  const tub = 0.18 * h;
  return [
    slab('#9a6532', [0.56 * ex, tub, 1.1 * ez], [x, floor + tub / 2, 0]),
    slab('#6e4522', [0.62 * ex, 0.03 * h, 1.16 * ez], [x, floor + tub, 0]),
    ...[-1, 1].flatMap((side) => [
      roll('#3b2a1c', wheel, 0.07 * ez, [x, deck + wheel, side * 0.62 * ez], 14),
      roll('#c0a060', wheel * 0.3, 0.1 * ez, [x, deck + wheel, side * 0.62 * ez], 8),
      beam('#6e4522', [x - 0.28 * ex, floor + tub * 0.8, side * 0.35 * ez], [-0.99 * ex, floor + tub * 0.5,
        side * 0.45 * ez], [0.05, 0.05]),
    ]),
    ...oreHeap([x, floor + tub, 0], 0.22 * ex, 12),
  ];
}

function pickaxeForge(e) {
  const [ex, ey, ez] = e;
  const h = 2 * ey;
  const base = 0.04 * h;
  const forge = 0.36 * h;
  const anvilX = -0.5 * ex;
  return merged(
    slab('#5f5b57', [2 * ex, base, 2 * ez], [0, base / 2, 0]),
    slab('#6a655f', [0.96 * ex, 0.08 * h, 1.76 * ez], [0.5 * ex, base + 0.04 * h, 0]),
    slab('#8a847c', [0.9 * ex, forge, 1.7 * ez], [0.5 * ex, base + forge / 2, 0]),
    slab('#3a3431', [0.05, 0.18 * h, 0.7 * ez], [0.04 * ex, base + 0.17 * h, 0.2 * ez]),
    slab('#ff8a2a', [0.06, 0.12 * h, 0.56 * ez], [0.03 * ex, base + 0.16 * h, 0.2 * ez]),
    slab('#4a4440', [0.78 * ex, 0.03 * h, 1.5 * ez], [0.5 * ex, base + forge + 0.015 * h, 0]),
    ...[[0.3, 0.35, '#ff7a1a'], [0.55, 0.5, '#ffc24a'], [0.4, 0.05, '#ff5a1a'], [0.7, 0.3, '#ffb03a'],
      [0.25, -0.2, '#ffc24a']].map(([x, z, hex]) =>
      slab(hex, [0.16 * ex, 0.03 * h, 0.16 * ez], [x * ex, base + forge + 0.04 * h, z * ez])),
    slab('#6f6963', [0.38 * ex, 0.6 * h, 0.38 * ez], [0.62 * ex, base + forge + 0.3 * h, -0.6 * ez]),
    slab('#45403d', [0.46 * ex, 0.05 * h, 0.46 * ez], [0.62 * ex, base + forge + 0.6 * h, -0.6 * ez]),
    slab('#2f3136', [0.36 * ex, 0.08 * h, 0.5 * ez], [anvilX, base + 0.04 * h, 0.3 * ez]),
    slab('#3b3e44', [0.18 * ex, 0.1 * h, 0.26 * ez], [anvilX, base + 0.13 * h, 0.3 * ez]),
    slab('#59606a', [0.3 * ex, 0.07 * h, 0.62 * ez], [anvilX, base + 0.215 * h, 0.3 * ez]),
    painted(new ConeGeometry(0.03 * h, 0.3 * ez, 8).rotateX(Math.PI / 2)
      .translate(anvilX, base + 0.215 * h, 0.3 * ez + 0.46 * ez), '#59606a'),
    ...giantPickaxe([anvilX + 0.02 * ex, base + 0.25 * h, 0.2 * ez], [0.2 * ex, 0.84 * h, -0.05 * ez], e),
  );
}

/// A pickaxe as tall as the forge, its foot at `foot`, its head at `top` lying across z.
function giantPickaxe(foot, top, e) {
  const h = 2 * e[1];
  const handle = 0.035 * h;
  const along = new Vector3(...top).sub(new Vector3(...foot)).normalize();
  const at = (t) => foot.map((v, i) => v + (top[i] - v) * t);
  const blade = 0.85 * e[2];
  const head = new Vector3(...top);
  const tip = (side) => [head.x + along.x * -0.12 * h, head.y + along.y * -0.12 * h, head.z + side * blade];
  return [
    beam('#8b5a2b', foot, top, [2 * handle, 2 * handle]),
    beam('#4a2f18', foot, at(0.25), [2.4 * handle, 2.4 * handle]),
    beam('#3c4047', at(0.9), at(1.04), [0.16 * h, 0.14 * h]),
    ...[-1, 1].flatMap((side) => [
      beam('#cfd6de', top, tip(side), [0.1 * h, 0.06 * h]),
      painted(new ConeGeometry(0.05 * h, 0.12 * h, 4).rotateX(side * Math.PI / 2)
        .translate(...tip(side).map((v, i) => v + (i === 2 ? side * 0.05 * h : 0))), '#eef2f6'),
    ]),
  ];
}

/// A giant backpack lying on its back, propped up at its top end: the pocket, the flap, the
/// straps and buckles face the sky, where the steep camera sees them whichever way the shop is
/// turned; its shoulder straps show underneath and the bedroll crowns the raised end.
function giantBackpack(e) {
  const [ex, ey, ez] = e;
  const h = 2 * ey;
  const tall = 1.75 * ex;
  const depth = Math.min(0.75 * ex, 0.4 * h);
  const width = 1.6 * ez;
  const front = -depth / 2;
  const body = tall - depth / 2;
  const upright = merged(
    slab('#4f9a46', [depth, body, width], [0, body / 2, 0]),
    roll('#4f9a46', depth / 2, width, [0, body, 0], 16),
    slab('#3d7a37', [depth + 0.04, 0.05 * tall, width + 0.04], [0, 0.025 * tall, 0]),
    slab('#3f8038', [0.22 * depth, 0.36 * tall, 0.8 * width], [front - 0.11 * depth, 0.06 * tall + 0.18 * tall, 0]),
    slab('#336b2e', [0.26 * depth, 0.09 * tall, 0.84 * width], [front - 0.12 * depth, 0.06 * tall + 0.36 * tall, 0]),
    slab('#f0c640', [0.3 * depth, 0.05 * tall, 0.12 * width], [front - 0.13 * depth, 0.06 * tall + 0.33 * tall, 0]),
    slab('#336b2e', [0.08 * depth, 0.3 * tall, 0.94 * width], [front - 0.04 * depth, body - 0.08 * tall, 0]),
    ...[-1, 1].flatMap((side) => {
      const strap = side * 0.27 * width;
      const pocket = side * (width / 2 + 0.07 * width);
      const back = depth / 2;
      return [
        slab('#6b4a2a', [0.05 * depth, 0.46 * tall, 0.1 * width], [front - 0.1 * depth, body - 0.2 * tall, strap]),
        slab('#f0c640', [0.08 * depth, 0.05 * tall, 0.14 * width], [front - 0.12 * depth, body - 0.4 * tall, strap]),
        slab('#3f8038', [0.55 * depth, 0.3 * tall, 0.14 * width], [0, 0.22 * tall, pocket]),
        slab('#6b4a2a', [0.55 * depth + 0.03, 0.04 * tall, 0.16 * width], [0, 0.3 * tall, pocket]),
        beam('#6b4a2a', [back, body, side * 0.22 * width], [back + 0.12 * depth, 0.45 * tall, side * 0.3 * width],
          [0.08 * depth, 0.12 * width]),
        beam('#6b4a2a', [back + 0.12 * depth, 0.45 * tall, side * 0.3 * width], [back, 0.1 * tall, side * 0.36 * width],
          [0.08 * depth, 0.12 * width]),
      ];
    }),
    roll('#c65a32', 0.32 * depth, 1.06 * width, [0, tall + 0.2 * depth, 0], 14),
    ...[-1, 1].map((side) => roll('#6b4a2a', 0.34 * depth, 0.06 * width, [0, tall + 0.2 * depth, side * 0.3 * width])),
  );
  // On its back, top end away from the pad and raised, the lowest point on the ground.
  upright.rotateZ(-(Math.PI / 2 - 0.35));
  upright.computeBoundingBox();
  const { min, max } = upright.boundingBox;
  return upright.translate(-(min.x + max.x) / 2, -min.y, 0);
}

/// An idle miner's rig: yellow legs carry the tray its ores pile on, a drill turns under it
/// between the legs, a conveyor climbs to the tray and a derrick with its winch rises behind.
function drillRig(e) {
  const [ex, ey, ez] = e;
  const h = 2 * ey;
  const deck = 0.05 * h;
  const tray = 0.9 * h;
  const legs = [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([sx, sz]) => [sx * 0.82 * ex, sz * 0.82 * ez]);
  const mast = [0.8 * ex, 0];
  return merged(
    slab('#53565c', [2 * ex, deck, 2 * ez], [0, deck / 2, 0]),
    ...Array.from({ length: 8 }, (_, i) => slab(i % 2 ? '#2b2b2b' : '#f2c12e', [0.1 * ex, deck + 0.01, ez / 4],
      [-0.95 * ex, deck / 2, -ez + ez / 8 + (i * ez) / 4])),
    ...legs.map(([x, z]) => beam('#f0b428', [x * 1.04, deck, z * 1.04], [x, tray, z], [0.09, 0.09])),
    ...legs.map(([x, z], i) => {
      const [nx, nz] = legs[(i + 1) % 4];
      return beam('#d99a1a', [x, deck + 0.1 * h, z], [nx, tray - 0.1 * h, nz], [0.05, 0.05]);
    }),
    slab('#7b7f86', [1.96 * ex, 0.05 * h, 1.96 * ez], [0, tray - 0.025 * h, 0]),
    slab('#5a5d63', [1.8 * ex, 0.01, 1.8 * ez], [0, tray + 0.005, 0]),
    ...[-1, 1].flatMap((side) => [
      slab('#8c9097', [1.96 * ex, 0.08 * h, 0.06], [0, tray + 0.04 * h, side * 0.95 * ez]),
      slab('#8c9097', [0.06, 0.08 * h, 1.96 * ez], [side * 0.95 * ex, tray + 0.04 * h, 0]),
    ]),
    slab('#c8402e', [0.55 * ex, 0.16 * h, 0.55 * ez], [0, tray - 0.13 * h, 0]),
    roll('#2e2e2e', 0.06 * h, 0.62 * ez, [0, tray - 0.13 * h, 0]),
    post('#9aa0a8', 0.05 * ex, tray - 0.21 * h - 0.12 * h, [0, 0.12 * h, 0]),
    painted(new ConeGeometry(0.12 * ex, 0.12 * h, 8).rotateX(Math.PI).translate(0, 0.12 * h, 0), '#6a6f77'),
    post('#1d1a17', 0.22 * ex, 0.012, [0, deck, 0], 12),
    ...[[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([sx, sz]) =>
      beam('#f0b428', [mast[0] + sx * 0.16 * ex, tray, mast[1] + sz * 0.2 * ez],
        [mast[0] + sx * 0.07 * ex, tray + 0.85 * h, mast[1] + sz * 0.09 * ez], [0.06, 0.06])),
    ...[0.3, 0.6].flatMap((t) => [-1, 1].map((sz) => beam('#d99a1a',
      [mast[0] - 0.16 * ex + 0.09 * ex * t, tray + t * 0.85 * h, mast[1] + sz * (0.2 - 0.11 * t) * ez],
      [mast[0] + 0.16 * ex - 0.09 * ex * t, tray + t * 0.85 * h, mast[1] + sz * (0.2 - 0.11 * t) * ez], [0.04, 0.04]))),
    slab('#c8402e', [0.3 * ex, 0.12 * h, 0.4 * ez], [mast[0], tray + 0.9 * h, mast[1]]),
    roll('#2e2e2e', 0.05 * h, 0.46 * ez, [mast[0] - 0.15 * ex, tray + 0.9 * h, mast[1]]),
    post('#ff4a3a', 0.04 * ex, 0.06 * h, [mast[0], tray + 0.96 * h, mast[1]]),
    beam('#9aa0a8', [mast[0] - 0.15 * ex, tray + 0.88 * h, mast[1]], [mast[0] - 0.15 * ex, tray + 0.1 * h, mast[1]],
      [0.02, 0.02]),
    ...conveyor([0.55 * ex, tray - 0.06 * h, 0.72 * ez], [-0.92 * ex, deck + 0.06 * h, 0.72 * ez], 0.3 * ez, deck),
    slab('#3a6ea5', [0.22 * ex, 0.26 * h, 0.2 * ez], [0.72 * ex, deck + 0.13 * h, 0.25 * ez]),
    slab('#7cf06a', [0.06, 0.05 * h, 0.08 * ez], [0.6 * ex, deck + 0.2 * h, 0.25 * ez]),
  );
}

/// A belt from `high` down to `low` with its rails, rollers, legs down to `floor` and ore riding on it.
function conveyor(high, low, width, floor) {
  const rail = (side) => high.map((v, i) => (i === 2 ? v + side * width / 2 : v));
  const railLow = (side) => low.map((v, i) => (i === 2 ? v + side * width / 2 : v));
  const at = (t) => high.map((v, i) => v + (low[i] - v) * t);
  const lower = ([x, y, z], by) => [x, y - by, z];
  return [
    beam('#262626', high, low, [0.04, width]),
    ...[-1, 1].map((side) => beam('#f0b428', rail(side), railLow(side), [0.08, 0.04])),
    ...[0.2, 0.45, 0.7, 0.95].map((t) => roll('#b8bcc2', 0.03, width * 1.1, lower(at(t), 0.03), 6)),
    ...[0.35, 0.8].map((t) => post('#6a6d73', 0.03, at(t)[1] - floor, [at(t)[0], floor, at(t)[2]], 6)),
    ...[0.15, 0.4, 0.62, 0.86].map((t, i) => painted(new IcosahedronGeometry(0.07 + 0.02 * (i % 2), 0)
      .translate(...lower(at(t), -0.08)), ORE_COLOURS[i])),
  ];
}

export const BUILDINGS = {
  OreBuyer: oreBuyer,
  PickaxeBuilding: pickaxeForge,
  StackBuilding: giantBackpack,
  IdleMinerBuilding: drillRig,
};
