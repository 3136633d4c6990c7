// Draws the core's frame with three.js: one instanced mesh per (mesh, material slot), each
// instance coloured by its material, so the whole mine is a few draw calls. The core's world is
// left-handed (z north); three.js is right-handed, so every matrix is mirrored in z on the way
// (M' = S M S with S = diag(1, 1, -1): the elements of row 2 or column 2, not both, change sign).
import * as THREE from 'three';
import { geometryFor } from './shapes.js';

const MIRROR_Z = [2, 6, 8, 9, 11, 14];
/// Where the camera sits behind the miner when the level has none: up and to the south.
const FOLLOW_OFFSET = new THREE.Vector3(0, 11, 8);
const FALLBACK_BACKGROUND = 0x6b8fb3;

export class SceneView {
  constructor(canvas) {
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: true, powerPreference: 'high-performance' });
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
    this.scene = new THREE.Scene();
    this.camera = new THREE.PerspectiveCamera(50, 1, 0.3, 200);
    this.scene.add(new THREE.HemisphereLight(0xfff4e0, 0x3a2c20, 1.6));
    const sun = new THREE.DirectionalLight(0xffffff, 1.8);
    sun.position.set(-6, 12, 8);
    this.scene.add(sun);
    this.groups = new Map();
    this.matrices = new Float32Array(16 * 1024);
    this.color = new THREE.Color();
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

  /// Draws a frame whose matrices were taken (takeMatrices); answers the draw calls made.
  /// `follow` is the miner's position, used when the frame has no camera.
  draw(frame, follow) {
    for (const group of this.groups.values()) group.used = 0;
    for (const batch of frame.batches) this.fill(batch);
    for (const group of this.groups.values()) this.finish(group);
    if (frame.camera.present) this.placeCamera(frame.camera);
    else this.followMiner(follow);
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
    const { r, g, b } = this.color.setRGB(batch.color[0], batch.color[1], batch.color[2], THREE.SRGBColorSpace);
    const colors = mesh.instanceColor.array;
    for (let i = group.used; i < group.used + batch.count; i++) {
      colors[3 * i] = r;
      colors[3 * i + 1] = g;
      colors[3 * i + 2] = b;
    }
    group.used += batch.count;
  }

  groupFor(batch) {
    const transparent = batch.color[3] < 1;
    const key = `${batch.mesh}#${batch.slot}${transparent ? `#${batch.material}` : ''}`;
    let group = this.groups.get(key);
    if (!group) {
      const look = new THREE.MeshLambertMaterial({ color: 0xffffff, transparent, opacity: batch.color[3],
        depthWrite: !transparent });
      group = { geometry: geometryFor(batch.mesh, batch.slot, batch.extents), look, mesh: null, capacity: 0, used: 0 };
      this.groups.set(key, group);
    }
    return group;
  }

  reserve(group, needed) {
    if (needed <= group.capacity) return;
    const capacity = Math.max(64, 2 ** Math.ceil(Math.log2(needed)));
    const mesh = new THREE.InstancedMesh(group.geometry, group.look, capacity);
    mesh.instanceMatrix.setUsage(THREE.DynamicDrawUsage);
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
    this.renderer.setClearColor(this.color.setRGB(r, g, b, THREE.SRGBColorSpace));
  }

  followMiner(position) {
    if (!position) return;
    const target = new THREE.Vector3(position[0], position[1], -position[2]);
    this.camera.position.copy(target).add(FOLLOW_OFFSET);
    this.camera.lookAt(target);
    this.renderer.setClearColor(FALLBACK_BACKGROUND);
  }

  /// Where a world point shows on the canvas, in CSS pixels, or null off the screen.
  project([x, y, z]) {
    const p = new THREE.Vector3(x, y, -z).project(this.camera);
    if (p.z > 1 || Math.abs(p.x) > 1.2 || Math.abs(p.y) > 1.2) return null;
    const { clientWidth: w, clientHeight: h } = this.renderer.domElement;
    return [(p.x + 1) / 2 * w, (1 - p.y) / 2 * h];
  }
}
