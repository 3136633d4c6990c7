// Geometry of the miner's pickaxe heads, its boost auras and nothing else: each head lies along
// its local z and is centred on the object, which the content places at the top of the handle.
// The normal heads grow with the tier (longer points, then spikes, then a gem); the special ones
// read at a glance: a hammer for strength, a long pick for reach. The auras stand on the ground
// round the miner's feet.
import { ConeGeometry, CylinderGeometry, OctahedronGeometry, TorusGeometry } from 'three';
import { box, merged } from './geometry_kit.js';

/// A point of `length` and base `radius` at z = `z`, aimed along +z (`dir` 1) or -z (-1).
const tip = (radius, length, z, dir) => new ConeGeometry(radius, length, 8)
  .rotateX(dir * Math.PI / 2).translate(0, 0, z + dir * length / 2);

/// `count` spikes of `height` standing on the head's top face at height `y`, spread along z.
function spikes(count, height, y, spread) {
  return Array.from({ length: count }, (_, i) => {
    const z = count === 1 ? 0 : -spread / 2 + (spread * i) / (count - 1);
    return new ConeGeometry(0.035, height, 6).translate(0, y + height / 2, z);
  });
}

/// A head of body size (w, h, d) with a point of `length` at both ends.
const pointed = (w, h, d, length) => [box(w, h, d), tip(Math.min(w, h) / 2, length, d / 2, 1), tip(Math.min(w, h) / 2, length, -d / 2, -1)];

/// Flat streaks round a ring of `radius`, leaning with the turn, as if the miner were spinning.
function streaks(count, radius) {
  return Array.from({ length: count }, (_, i) => {
    const angle = (2 * Math.PI * i) / count;
    return box(0.08, 0.04, 0.45).rotateY(angle + 0.35).translate(radius * Math.sin(angle), 0.06, radius * Math.cos(angle));
  });
}

export const PICKAXES = {
  PickaxeHead_Copper: [() => merged(...pointed(0.1, 0.12, 0.5, 0.18))],
  PickaxeHead_Gold: [() => merged(...pointed(0.12, 0.14, 0.56, 0.18), ...spikes(3, 0.12, 0.07, 0.36))],
  PickaxeHead_Crystal: [() => merged(...pointed(0.14, 0.18, 0.6, 0.25), ...spikes(5, 0.16, 0.09, 0.48),
    new OctahedronGeometry(0.1))],
  PickaxeHead_Strength: [() => merged(box(0.26, 0.26, 0.42), box(0.32, 0.32, 0.06, 0, 0, 0.2), box(0.32, 0.32, 0.06, 0, 0, -0.2))],
  PickaxeHead_Reach: [() => merged(...pointed(0.07, 0.09, 1.0, 0.25), new CylinderGeometry(0.03, 0.03, 0.5, 8).translate(0, -0.25, 0))],
  Aura_Speed: [() => merged(new TorusGeometry(0.95, 0.04, 6, 40).rotateX(Math.PI / 2).translate(0, 0.05, 0), ...streaks(8, 0.8))],
  Aura_DoubleOres: [() => merged(new TorusGeometry(0.9, 0.05, 6, 40).rotateX(Math.PI / 2).translate(0, 0.3, 0),
    new TorusGeometry(0.75, 0.04, 6, 40).rotateX(Math.PI / 2).translate(0, 1.1, 0),
    ...Array.from({ length: 6 }, (_, i) => new OctahedronGeometry(0.1).translate(0.9 * Math.sin(i * Math.PI / 3), 0.7, 0.9 * Math.cos(i * Math.PI / 3))))],
};
