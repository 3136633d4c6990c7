// Draws the core's frame with three.js: one instanced mesh per (mesh, material slot), each
// instance coloured by its material, so the whole mine is a few draw calls. The core's world is
// left-handed (z north); three.js is right-handed, so every matrix is mirrored in z on the way
// (M' = S M S with S = diag(1, 1, -1): the elements of row 2 or column 2, not both, change sign).
// The page adds what the core leaves to the front-end: the particle bursts, and the guide arrow
// turned to face the camera and bobbing over its pad.
import {
  Color, DirectionalLight, DynamicDrawUsage, HemisphereLight, InstancedMesh, Matrix4, MeshLambertMaterial,
  PerspectiveCamera, Quaternion, SRGBColorSpace, Scene, Vector3, WebGLRenderer,
} from 'three';
import { geometryFor } from './shapes.js';
import { ParticleBursts } from './particles.js';

const MIRROR_Z = [2, 6, 8, 9, 11, 14];
/// Where the camera sits behind the miner when the level has none: up and to the south.
const FOLLOW_OFFSET = new Vector3(0, 11, 8);
const FALLBACK_BACKGROUND = 0x6b8fb3;
/// Meshes the page turns to face the camera, keeping the core's position and scale.
const FACING_CAMERA = new Set(['GuideArrow']);
/// The arrow's bob: how far up and down it goes, in world units, and how long one bob takes.
const BOB_HEIGHT = 0.18;
const BOB_SECONDS = 1.1;

const meshName = (mesh) => mesh.slice(mesh.lastIndexOf('/') + 1);
const FORWARD = new Vector3(0, 0, 1);
const facing = new Matrix4();
const place = new Vector3();
const below = new Vector3();
const onScreen = new Vector3();
const size = new Vector3();
const turn = new Quaternion();

export class SceneView {
  constructor(canvas) {
    this.renderer = new WebGLRenderer({ canvas, antialias: true, powerPreference: 'high-performance' });
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
    this.scene = new Scene();
    this.camera = new PerspectiveCamera(50, 1, 0.3, 200);
    this.scene.add(new HemisphereLight(0xfff4e0, 0x3a2c20, 1.6));
    const sun = new DirectionalLight(0xffffff, 1.8);
    sun.position.set(-6, 12, 8);
    this.scene.add(sun);
    this.groups = new Map();
    this.matrices = new Float32Array(16 * 1024);
    this.color = new Color();
    this.particles = new ParticleBursts(this.scene);
    /// Seconds of play drawn so far, the clock of the page's own animations.
    this.clock = 0;
    this.resize();
  }

  /// Follows the canvas's CSS size (portrait or landscape) at most two device pixels a CSS pixel.
  resize() {
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
    const { clientWidth: w, clientHeight: h } = this.renderer.domElement;
    this.renderer.setSize(w, h, false);
    this.camera.aspect = w / Math.max(h, 1);
    this.camera.updateProjectionMatrix();
  }

  /// Draws a frame whose matrices were taken (takeMatrices), `seconds` after the one before;
  /// answers the draw calls made. `follow` is the miner's position, used when the frame has no
  /// camera.
  draw(frame, follow, seconds) {
    this.clock += seconds;
    if (frame.camera.present) this.placeCamera(frame.camera);
    else this.followMiner(follow);
    // The arrows are turned to this frame's camera before render() would update it.
    this.camera.updateMatrixWorld();
    for (const group of this.groups.values()) group.used = 0;
    for (const batch of frame.batches) this.fill(batch);
    for (const group of this.groups.values()) this.finish(group);
    this.particles.update(frame.particles, seconds);
    this.renderer.render(this.scene, this.camera);
    return this.renderer.info.render.calls;
  }

  /// Copies the frame's instance matrices out of the core's memory.
  takeMatrices(count, core) {
    if (this.matrices.length < 16 * count) this.matrices = new Float32Array(32 * count);
    core.copyMatrices(this.matrices, count);
    const m = this.matrices;
    for (let i = 0; i < count; i++) {
      const base = 16 * i;
      for (const k of MIRROR_Z) m[base + k] = -m[base + k];
    }
  }

  fill(batch) {
    const group = this.groupFor(batch);
    this.reserve(group, group.used + batch.count);
    const mesh = group.mesh;
    mesh.instanceMatrix.array.set(this.matrices.subarray(16 * batch.first, 16 * (batch.first + batch.count)), 16 * group.used);
    // Content colours are sRGB; three.js blends in linear light.
    const { r, g, b } = this.color.setRGB(batch.color[0], batch.color[1], batch.color[2], SRGBColorSpace);
    const colors = mesh.instanceColor.array;
    for (let i = group.used; i < group.used + batch.count; i++) {
      colors[3 * i] = r;
      colors[3 * i + 1] = g;
      colors[3 * i + 2] = b;
    }
    if (FACING_CAMERA.has(meshName(batch.mesh))) this.faceCamera(mesh.instanceMatrix.array, group.used, batch.count);
    group.used += batch.count;
  }

  /// Turns `count` instances from `first` to face the camera, bobbing where the core put them,
  /// each with its tip (local -y) along the screen's line from it down to the ground below it.
  faceCamera(array, first, count) {
    const bob = BOB_HEIGHT * Math.sin((2 * Math.PI * this.clock) / BOB_SECONDS);
    const { clientWidth: w, clientHeight: h } = this.renderer.domElement;
    for (let i = first; i < first + count; i++) {
      facing.fromArray(array, 16 * i).decompose(place, turn, size);
      place.y += bob;
      below.copy(place).setY(0).project(this.camera);
      onScreen.copy(place).project(this.camera);
      const roll = Math.atan2((below.x - onScreen.x) * w, -(below.y - onScreen.y) * h);
      turn.setFromAxisAngle(FORWARD, roll).premultiply(this.camera.quaternion);
      facing.compose(place, turn, size).toArray(array, 16 * i);
    }
  }

  groupFor(batch) {
    const transparent = batch.color[3] < 1;
    const key = `${batch.mesh}#${batch.slot}${transparent ? `#${batch.material}` : ''}`;
    let group = this.groups.get(key);
    if (!group) {
      const geometry = geometryFor(batch.mesh, batch.slot, batch.extents);
      // A painted model keeps its colours; the material's colour, per instance, tints them.
      const look = new MeshLambertMaterial({ color: 0xffffff, transparent, opacity: batch.color[3],
        depthWrite: !transparent, vertexColors: geometry.hasAttribute('color') });
      group = { geometry, look, mesh: null, capacity: 0, used: 0 };
      this.groups.set(key, group);
    }
    return group;
  }

  reserve(group, needed) {
    if (needed <= group.capacity) return;
    const capacity = Math.max(64, 2 ** Math.ceil(Math.log2(needed)));
    const mesh = new InstancedMesh(group.geometry, group.look, capacity);
    mesh.instanceMatrix.setUsage(DynamicDrawUsage);
    mesh.setColorAt(0, this.color.set(0xffffff));
    // Streamed rows come and go; a bounding sphere taken once would cull them away.
    mesh.frustumCulled = false;
    if (group.mesh) {
      mesh.instanceMatrix.array.set(group.mesh.instanceMatrix.array.subarray(0, 16 * group.used));
      mesh.instanceColor.array.set(group.mesh.instanceColor.array.subarray(0, 3 * group.used));
      this.scene.remove(group.mesh);
      group.mesh.dispose();
    }
    this.scene.add(mesh);
    group.mesh = mesh;
    group.capacity = capacity;
  }

  finish(group) {
    if (!group.mesh) return;
    group.mesh.count = group.used;
    group.mesh.visible = group.used > 0;
    group.mesh.instanceMatrix.needsUpdate = true;
    group.mesh.instanceColor.needsUpdate = true;
  }

  placeCamera(view) {
    const [x, y, z] = view.position;
    const [qx, qy, qz, qw] = view.rotation;
    this.camera.position.set(x, y, -z);
    this.camera.quaternion.set(-qx, -qy, qz, qw);
    if (this.camera.fov !== view.fieldOfView || this.camera.near !== view.nearClip || this.camera.far !== view.farClip) {
      this.camera.fov = view.fieldOfView;
      this.camera.near = view.nearClip;
      this.camera.far = view.farClip;
      this.camera.updateProjectionMatrix();
    }
    const [r, g, b] = view.background;
    this.renderer.setClearColor(this.color.setRGB(r, g, b, SRGBColorSpace));
  }

  followMiner(position) {
    if (!position) return;
    const target = new Vector3(position[0], position[1], -position[2]);
    this.camera.position.copy(target).add(FOLLOW_OFFSET);
    this.camera.lookAt(target);
    this.renderer.setClearColor(FALLBACK_BACKGROUND);
  }

  /// Where a world point shows on the canvas, in CSS pixels, or null off the screen.
  project([x, y, z]) {
    const p = new Vector3(x, y, -z).project(this.camera);
    if (p.z > 1 || Math.abs(p.x) > 1.2 || Math.abs(p.y) > 1.2) return null;
    const { clientWidth: w, clientHeight: h } = this.renderer.domElement;
    return [(p.x + 1) / 2 * w, (1 - p.y) / 2 * h];
  }
}
