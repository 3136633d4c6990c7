// Draws the core's frame with three.js: one instanced mesh per (mesh, material slot), each
// instance coloured by its material, so the whole mine is a few draw calls. Only what changed
// goes to the GPU: a new batch table lays the meshes out again and writes every instance and
// colour, otherwise only the instance ranges the core says changed are written and uploaded.
// The core's world is left-handed (z north); three.js is right-handed, so every matrix is mirrored in z on the way
// (M' = S M S with S = diag(1, 1, -1): the elements of row 2 or column 2, not both, change sign).
// The page adds what the core leaves to the front-end: the light, shadows and haze (look.js),
// the particle bursts, the rims round outlined objects (outlines.js), and the guide arrow turned
// to face the camera and bobbing over its pad.
// Setting it up takes a while on a phone, so it comes in steps a task each (SceneView.create):
// the WebGL context, the renderer, the shaders of every kind of mesh, compiled while the GPU
// takes its time; then the meshes of the first frame (prepare), before it is drawn.
import {
  BoxGeometry, BufferAttribute, Color, DynamicDrawUsage, InstancedMesh, Matrix4, MeshLambertMaterial,
  MeshPhongMaterial, PerspectiveCamera, Quaternion, SRGBColorSpace, Scene, Vector3, WebGLRenderer,
} from 'three';
import { geometryFor } from './shapes.js';
import { ParticleBursts } from './particles.js';
import { Outlines } from './outlines.js';
import { Look, shadowsFor } from './look.js';
import { floorMaterial } from './quarry_floor.js';
import { nextTask } from './loading.js';

const MIRROR_Z = [2, 6, 8, 9, 11, 14];
/// Where the camera sits behind the miner when the level has none: up and to the south.
const FOLLOW_OFFSET = new Vector3(0, 11, 8);
const FALLBACK_BACKGROUND = 0x6b8fb3;
/// Meshes drawn as cut stones that catch the sun (the ore pieces) and as the quarry's floor.
const GEMS = new Set(['OrePiece']);
const FLOORS = new Set(['QuarryFloor']);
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
const projected = new Vector3();
const NO_OUTLINES = [];

/// The canvas's WebGL context. Opaque: the page's compositor then draws nothing under it and
/// blends nothing over it, which a phone feels on every frame.
const CONTEXT = {
  alpha: false, depth: true, stencil: false, antialias: true, premultipliedAlpha: true, preserveDrawingBuffer: false,
  powerPreference: 'high-performance', failIfMajorPerformanceCaveat: false,
};
/// How often the page looks whether the GPU has caught up with what it was asked to do.
const GPU_POLL_MS = 8;

/// The material of a batch: white (each instance carries its material's colour), a painted
/// model's own colours kept, see-through ones drawn after the rest without writing depth. Gems
/// are flat-faceted with a hard white highlight, so each face flashes as a piece tumbles; the
/// floor is shaded by where it lies (quarry_floor.js).
const lookFor = ({ transparent, opacity = 1, painted, gem = false, floor = false }) => {
  const settings = { color: 0xffffff, transparent, opacity, depthWrite: !transparent, vertexColors: painted };
  if (floor) return floorMaterial(settings);
  if (!gem) return new MeshLambertMaterial(settings);
  return new MeshPhongMaterial({ ...settings, specular: 0xffffff, shininess: 90, flatShading: true });
};

/// Device pixels drawn per CSS pixel: the screen's, at most two.
const pixelRatio = () => Math.min(window.devicePixelRatio || 1, 2);

/// Resolves once the GPU has done everything asked of `gl` so far, looked at between tasks
/// (a fence's status never waits for the GPU), or once the context is lost.
function gpuCaughtUp(gl) {
  const fence = gl.fenceSync(gl.SYNC_GPU_COMMANDS_COMPLETE, 0);
  gl.flush();
  return new Promise((resolve) => {
    const look = () => {
      if (fence && !gl.isContextLost() && gl.getSyncParameter(fence, gl.SYNC_STATUS) !== gl.SIGNALED) {
        setTimeout(look, GPU_POLL_MS);
        return;
      }
      if (fence && !gl.isContextLost()) gl.deleteSync(fence);
      resolve();
    };
    setTimeout(look, GPU_POLL_MS);
  });
}

export class SceneView {
  /// The view drawn on `canvas`, set up a step a task.
  static async create(canvas) {
    // Sized first, so the context's buffers are made once, at the size they keep.
    const ratio = pixelRatio();
    canvas.width = Math.floor(canvas.clientWidth * ratio);
    canvas.height = Math.floor(canvas.clientHeight * ratio);
    const context = canvas.getContext('webgl2', CONTEXT);
    if (!context) throw new Error('The game could not be loaded: this browser has no WebGL 2.');
    // The renderer's first questions to the GPU would wait for it to finish setting the context up.
    await gpuCaughtUp(context);
    const view = new SceneView(canvas, context);
    await nextTask();
    view.resize();
    await view.warmShaders();
    return view;
  }

  constructor(canvas, context) {
    this.renderer = new WebGLRenderer({ canvas, context, antialias: CONTEXT.antialias });
    // Its shaders are three.js's own: reading back their logs would cost the GPU round trips.
    this.renderer.debug.checkShaderErrors = false;
    this.scene = new Scene();
    this.camera = new PerspectiveCamera(50, 1, 0.3, 200);
    this.look = new Look(this.scene, this.renderer);
    this.groups = new Map();
    this.matrices = new Float32Array(16 * 1024);
    /// The batch table laid out (its serial), each batch with its group and place in it; the
    /// ranges taken for this draw (first, count pairs).
    this.batchSerial = -1;
    this.placed = [];
    this.changed = [];
    /// Whether anything that throws a shadow moved since the shadow map was last drawn.
    this.castersMoved = true;
    this.color = new Color();
    this.particles = new ParticleBursts(this.scene);
    this.outlines = new Outlines(this.scene);
    /// Seconds of play drawn so far, the clock of the page's own animations.
    this.clock = 0;
    /// The canvas's size in CSS pixels and device pixels per CSS pixel, as last set.
    this.canvasSize = { width: 0, height: 0, ratio: 0 };
    /// Programs whose inputs were read, off a frame.
    this.programsRead = new Set();
  }

  /// Compiles the shaders of every kind of batch (plain or painted, opaque or see-through, the
  /// gems and the floor, all instanced under the scene's lights, shadows and haze), of the
  /// particle pools and of the rims, before any frame needs them.
  async warmShaders() {
    const kinds = [false, true].flatMap((painted) => [false, true].map((transparent) => ({ painted, transparent })));
    const special = [{ gem: true }, { floor: true }].map((kind) => ({ painted: false, transparent: false, ...kind }));
    const samples = [...kinds, ...special].map((kind) => {
      const geometry = new BoxGeometry(0.1, 0.1, 0.1);
      if (kind.painted) geometry.setAttribute('color', new BufferAttribute(new Float32Array(3 * geometry.attributes.position.count), 3));
      const mesh = new InstancedMesh(geometry, lookFor(kind), 1);
      mesh.setColorAt(0, this.color.set(0xffffff));
      return mesh;
    });
    // A kind a task, each compiled as if in the scene. The samples stay undisposed, so their
    // materials keep the programs the batches' materials will share.
    const rim = this.outlines.sample();
    for (const object of [...samples, this.particles.chips.mesh, this.particles.sparkles.mesh, rim]) {
      await nextTask();
      this.renderer.compile(object, this.camera, this.scene);
    }
    await this.readPrograms();
  }

  /// Makes the meshes of `frame`'s batches before it is first drawn, a task for each new shape
  /// (the painted buildings take a while), and compiles any shader warmShaders left out.
  async prepare(frame) {
    const needed = new Map();
    for (const batch of frame.batches) {
      const known = this.groups.size;
      const group = this.groupFor(batch);
      needed.set(group, (needed.get(group) || 0) + batch.count);
      if (this.groups.size > known) await nextTask();
    }
    for (const [group, count] of needed) this.reserve(group, count);
    await nextTask();
    this.renderer.compile(this.scene, this.camera);
    await this.readPrograms();
    await nextTask();
    this.upload();
  }

  /// A pass over the scene that draws and clears nothing (no instance shown, the canvas left as
  /// it is): the meshes' buffers and the materials' settings go to the GPU here, not in the first
  /// frame. The next draw sets what each mesh shows.
  upload() {
    for (const group of this.groups.values()) {
      group.mesh.count = 0;
      group.mesh.visible = true;
    }
    const { autoClear } = this.renderer;
    this.renderer.autoClear = false;
    this.renderer.shadowMap.needsUpdate = true;
    this.renderer.render(this.scene, this.camera);
    this.renderer.autoClear = autoClear;
  }

  /// Lets the GPU compile the programs handed to it while the page goes on, then reads each new
  /// program's inputs in a task of its own, which then waits for nothing.
  async readPrograms() {
    await gpuCaughtUp(this.renderer.getContext());
    for (const program of this.renderer.info.programs) {
      if (this.programsRead.has(program)) continue;
      await nextTask();
      program.getUniforms();
      this.programsRead.add(program);
    }
  }

  /// Follows the canvas's CSS size (portrait or landscape) at most two device pixels a CSS pixel.
  /// A new size makes the GPU reallocate the canvas's buffers, so only a change sets one.
  resize() {
    const ratio = pixelRatio();
    const { clientWidth: width, clientHeight: height } = this.renderer.domElement;
    const set = this.canvasSize;
    if (width !== set.width || height !== set.height || ratio !== set.ratio) {
      this.renderer.setDrawingBufferSize(width, height, ratio);
      Object.assign(set, { width, height, ratio });
    }
    this.camera.aspect = width / Math.max(height, 1);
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
    const sunMoved = this.look.update(this.camera);
    if (frame.batchSerial !== this.batchSerial) this.layOut(frame);
    else this.fillChanged();
    this.faceCameras();
    this.particles.update(frame.particles, seconds);
    this.outlines.draw(frame.outlines ?? NO_OUTLINES);
    // The shadow pass is drawn again only when a caster or the sun's box moved.
    this.renderer.shadowMap.needsUpdate = sunMoved || this.castersMoved;
    this.castersMoved = false;
    this.renderer.render(this.scene, this.camera);
    return this.renderer.info.render.calls;
  }

  /// Takes the instance ranges changed since the last draw out of the core's copy of the
  /// matrices, mirrored into three.js's handedness.
  takeMatrices(frame, core) {
    const count = frame.instances;
    if (this.matrices.length < 16 * count) {
      const grown = new Float32Array(32 * count);
      grown.set(this.matrices);
      this.matrices = grown;
    }
    const ranges = core.takeChanged(this.changed);
    const source = core.matrices();
    const m = this.matrices;
    for (let r = 0; r < ranges.length; r += 2) {
      // A range taken from captures the view never drew may reach past this frame's instances.
      const end = 16 * Math.min(ranges[r] + ranges[r + 1], count);
      if (end <= 16 * ranges[r]) continue;
      m.set(source.subarray(16 * ranges[r], end), 16 * ranges[r]);
      for (let base = 16 * ranges[r]; base < end; base += 16) {
        for (const k of MIRROR_Z) m[base + k] = -m[base + k];
      }
    }
  }

  /// A new batch table: every batch placed in its group, every instance and colour written.
  layOut(frame) {
    this.batchSerial = frame.batchSerial;
    this.castersMoved = true;
    for (const group of this.groups.values()) group.used = 0;
    this.placed.length = 0;
    for (const batch of frame.batches) this.fill(batch);
    for (const group of this.groups.values()) this.finish(group);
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
    this.placed.push({ batch, group, at: group.used, facing: FACING_CAMERA.has(meshName(batch.mesh)) });
    group.used += batch.count;
  }

  /// The changed ranges written where their batches sit, each uploaded on its own.
  fillChanged() {
    const ranges = this.changed;
    for (let r = 0; r < ranges.length; r += 2) {
      const first = ranges[r];
      const end = first + ranges[r + 1];
      for (const place of this.placed) {
        const from = Math.max(first, place.batch.first);
        const to = Math.min(end, place.batch.first + place.batch.count);
        if (from < to) this.writeInstances(place, from, to);
      }
    }
  }

  /// Writes instances [from, to) of the frame, all of `place`'s batch, into its group's mesh.
  writeInstances(place, from, to) {
    const matrix = place.group.mesh.instanceMatrix;
    const at = 16 * (place.at + from - place.batch.first);
    matrix.array.set(this.matrices.subarray(16 * from, 16 * to), at);
    matrix.addUpdateRange(at, 16 * (to - from));
    matrix.needsUpdate = true;
    if (place.group.shadows.castShadow) this.castersMoved = true;
  }

  /// The arrows drawn again each frame, turned to the camera and bobbing.
  faceCameras() {
    for (const place of this.placed) {
      if (!place.facing || place.batch.count === 0) continue;
      const { batch } = place;
      this.writeInstances(place, batch.first, batch.first + batch.count);
      this.faceCamera(place.group.mesh.instanceMatrix.array, place.at, batch.count);
    }
  }

  /// Turns `count` instances from `first` to face the camera, bobbing where the core put them,
  /// each with its tip (local -y) along the screen's line from it down to the ground below it.
  faceCamera(array, first, count) {
    const bob = BOB_HEIGHT * Math.sin((2 * Math.PI * this.clock) / BOB_SECONDS);
    const { width: w, height: h } = this.canvasSize;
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
      const name = meshName(batch.mesh);
      // A painted model keeps its colours; the material's colour, per instance, tints them.
      const look = lookFor({
        transparent, opacity: batch.color[3], painted: geometry.hasAttribute('color'), gem: GEMS.has(name), floor: FLOORS.has(name),
      });
      group = { geometry, look, shadows: shadowsFor(name), mesh: null, capacity: 0, used: 0 };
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
    // The mesh stands at the origin; only its instances move.
    mesh.matrixAutoUpdate = false;
    mesh.matrixWorldAutoUpdate = false;
    Object.assign(mesh, group.shadows);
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

  /// After a new layout: the instances the group uses go up, not its whole capacity.
  finish(group) {
    if (!group.mesh) return;
    const { mesh, used } = group;
    mesh.count = used;
    mesh.visible = used > 0;
    if (used === 0) return;
    for (const [attribute, size] of [[mesh.instanceMatrix, 16], [mesh.instanceColor, 3]]) {
      attribute.clearUpdateRanges();
      attribute.addUpdateRange(0, size * used);
      attribute.needsUpdate = true;
    }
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
    const p = projected.set(x, y, -z).project(this.camera);
    if (p.z > 1 || Math.abs(p.x) > 1.2 || Math.abs(p.y) > 1.2) return null;
    const { width: w, height: h } = this.canvasSize;
    return [(p.x + 1) / 2 * w, (1 - p.y) / 2 * h];
  }
}
