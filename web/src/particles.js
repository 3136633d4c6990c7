// The frame's particle bursts drawn in the page: hit dust as small chips in the ore's colour,
// thrown out of the struck block and falling, and the pale sparkle of a piece picked up, rising
// and twinkling out. Each kind is one pooled instanced mesh of a fixed capacity, so a burst costs
// no allocation and all of them together at most two draw calls. The core's positions are
// left-handed (z north) and mirrored here like the rest of the scene.
import {
  Color, DynamicDrawUsage, InstancedMesh, Matrix4, MeshLambertMaterial, OctahedronGeometry,
  Quaternion, SRGBColorSpace, TetrahedronGeometry, Vector3,
} from 'three';

const GRAVITY = 9.8;
const CHIP_CAPACITY = 512;
const SPARKLE_CAPACITY = 256;
/// Bursts drawn as sparkles; every other burst throws chips.
const SPARKLE_BURSTS = new Set(['CollectFX']);

const position = new Vector3();
const axis = new Vector3();
const scale = new Vector3();
const spin = new Quaternion();
const matrix = new Matrix4();
const color = new Color();

/// One kind of particle: its instanced mesh and, per live particle, flat arrays of its motion.
class ParticlePool {
  constructor(geometry, material, capacity, motion) {
    this.capacity = capacity;
    this.motion = motion;
    this.live = 0;
    this.mesh = new InstancedMesh(geometry, material, capacity);
    this.mesh.instanceMatrix.setUsage(DynamicDrawUsage);
    this.mesh.setColorAt(0, color.set(0xffffff));
    this.mesh.instanceColor.setUsage(DynamicDrawUsage);
    // Particles fly anywhere; a bounding sphere taken once would cull them.
    this.mesh.frustumCulled = false;
    this.mesh.count = 0;
    this.mesh.visible = false;
    // The pool stands at the origin; only its particles move.
    this.mesh.matrixAutoUpdate = false;
    this.mesh.matrixWorldAutoUpdate = false;
    this.position = new Float32Array(3 * capacity);
    this.velocity = new Float32Array(3 * capacity);
    this.axis = new Float32Array(3 * capacity);
    this.age = new Float32Array(capacity);
    this.life = new Float32Array(capacity);
    this.size = new Float32Array(capacity);
  }

  /// Starts `n` particles of `burst`; answers how many found room.
  spawn(burst, n) {
    const room = Math.min(n, this.capacity - this.live);
    const [x, y, z] = burst.position;
    color.setRGB(burst.color[0], burst.color[1], burst.color[2], SRGBColorSpace);
    for (let k = 0; k < room; k++) {
      const i = this.live++;
      this.position[3 * i] = x;
      this.position[3 * i + 1] = y;
      this.position[3 * i + 2] = -z;
      this.motion.launch(this.velocity, 3 * i, burst.speed);
      axis.randomDirection().toArray(this.axis, 3 * i);
      this.age[i] = 0;
      this.life[i] = Math.max(burst.duration, 0.05) * (0.7 + 0.3 * Math.random());
      this.size[i] = burst.size * (0.7 + 0.6 * Math.random());
      this.mesh.setColorAt(i, color);
    }
    return room;
  }

  update(seconds) {
    for (let i = 0; i < this.live; i++) {
      this.age[i] += seconds;
      if (this.age[i] >= this.life[i]) this.remove(i--);
      else this.motion.move(this.position, this.velocity, 3 * i, seconds);
    }
    for (let i = 0; i < this.live; i++) this.place(i);
    this.mesh.count = this.live;
    this.mesh.visible = this.live > 0;
    if (this.live > 0) this.upload();
  }

  /// Only the live particles go to the GPU, not the whole pool.
  upload() {
    const { instanceMatrix, instanceColor } = this.mesh;
    instanceMatrix.clearUpdateRanges();
    instanceMatrix.addUpdateRange(0, 16 * this.live);
    instanceMatrix.needsUpdate = true;
    instanceColor.clearUpdateRanges();
    instanceColor.addUpdateRange(0, 3 * this.live);
    instanceColor.needsUpdate = true;
  }

  place(i) {
    const t = this.age[i] / this.life[i];
    const s = this.size[i] * this.motion.sizeAt(t);
    position.fromArray(this.position, 3 * i);
    spin.setFromAxisAngle(axis.fromArray(this.axis, 3 * i), this.age[i] * 9);
    matrix.compose(position, spin, scale.set(s, s, s)).toArray(this.mesh.instanceMatrix.array, 16 * i);
  }

  /// The last live particle takes the place of particle `i`.
  remove(i) {
    const last = --this.live;
    if (i === last) return;
    this.position.copyWithin(3 * i, 3 * last, 3 * last + 3);
    this.velocity.copyWithin(3 * i, 3 * last, 3 * last + 3);
    this.axis.copyWithin(3 * i, 3 * last, 3 * last + 3);
    this.age[i] = this.age[last];
    this.life[i] = this.life[last];
    this.size[i] = this.size[last];
    this.mesh.instanceColor.array.copyWithin(3 * i, 3 * last, 3 * last + 3);
  }
}

/// Chips fly out and up from the block, fall, bounce dead on the ground and shrink away.
const CHIPS = {
  launch(velocity, at, speed) {
    axis.randomDirection();
    axis.y = Math.abs(axis.y) * 0.8 + 0.5;
    axis.normalize().multiplyScalar(speed * (0.5 + 0.5 * Math.random())).toArray(velocity, at);
  },
  move(p, v, at, seconds) {
    v[at + 1] -= GRAVITY * seconds;
    p[at] += v[at] * seconds;
    p[at + 1] += v[at + 1] * seconds;
    p[at + 2] += v[at + 2] * seconds;
    if (p[at + 1] < 0) {
      p[at + 1] = 0;
      v[at] *= 0.5;
      v[at + 1] = 0;
      v[at + 2] *= 0.5;
    }
  },
  sizeAt: (t) => 1 - t * t,
};

/// Sparkles drift outwards and up, slowing, and swell then fade out.
const SPARKLES = {
  launch(velocity, at, speed) {
    axis.randomDirection();
    axis.y = Math.abs(axis.y) + 0.6;
    axis.normalize().multiplyScalar(speed * (0.4 + 0.6 * Math.random())).toArray(velocity, at);
  },
  move(p, v, at, seconds) {
    const drag = Math.max(0, 1 - 3 * seconds);
    for (let k = 0; k < 3; k++) {
      v[at + k] *= drag;
      p[at + k] += v[at + k] * seconds;
    }
  },
  sizeAt: (t) => Math.sin(Math.PI * Math.min(1, t * 1.4 + 0.1)),
};

export class ParticleBursts {
  constructor(scene) {
    // A burst's size is its particles' radius, a little more for the chips' thin points.
    this.chips = new ParticlePool(new TetrahedronGeometry(1.4), new MeshLambertMaterial({ color: 0xffffff }),
      CHIP_CAPACITY, CHIPS);
    // Glowing, yet the same shader as the chips and the blocks: no program to compile more.
    this.sparkles = new ParticlePool(new OctahedronGeometry(1).scale(0.6, 1.4, 0.6),
      new MeshLambertMaterial({ color: 0xffffff, emissive: 0x9a9a9a }), SPARKLE_CAPACITY, SPARKLES);
    scene.add(this.chips.mesh, this.sparkles.mesh);
    /// Particles started and those refused for want of room, since the page opened.
    this.spawned = 0;
    this.dropped = 0;
  }

  get live() {
    return this.chips.live + this.sparkles.live;
  }

  /// Starts the frame's new bursts, then moves every particle on by `seconds`.
  update(bursts, seconds) {
    for (const burst of bursts) {
      const pool = SPARKLE_BURSTS.has(burst.name) ? this.sparkles : this.chips;
      const wanted = burst.count * burst.plays;
      const started = pool.spawn(burst, wanted);
      this.spawned += started;
      this.dropped += wanted - started;
    }
    this.chips.update(seconds);
    this.sparkles.update(seconds);
  }
}
