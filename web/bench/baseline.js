// The baseline page: one InstancedMesh of lit boxes, as many as the game draws (`?instances=`),
// laid out like a mine floor, with the game's renderer settings. Every frame a few of them
// (`?moving=`) walk round like the miner and what it carries, every matrix and colour is written
// into the mesh as the game copies its snapshot in, and the camera follows the walker. Its own
// JavaScript per frame is kept on window.__lodestride.stats in the game page's shape: `recent`
// holds step (none here), copy and render of each of the last RECENT_FRAMES frames.
import {
  BoxGeometry, Color, DirectionalLight, DynamicDrawUsage, HemisphereLight, InstancedMesh, Matrix4,
  MeshLambertMaterial, PerspectiveCamera, Scene, Vector3, WebGLRenderer,
} from 'three';

const RECENT_FRAMES = 1024;
const FOLLOW_OFFSET = new Vector3(0, 11, 8);
/// How far the camera closes on its place behind the walker each frame.
const FOLLOW_RATE = 0.15;
const WALK_RADIUS = 6;
const WALK_SECONDS = 12;
const ROW = 40;

const query = new URLSearchParams(location.search);
/// A whole number from the query, or a clear stop naming the parameter.
function count(name, fallback) {
  const value = Number(query.get(name) ?? fallback);
  if (!Number.isInteger(value) || value < 1) throw new Error(`?${name}= wants a whole number above 0, not "${query.get(name)}"`);
  return value;
}

function makeStats() {
  const stats = { frames: 0, step: 0, copy: 0, render: 0, drawCalls: 0, recent: new Float32Array(3 * RECENT_FRAMES) };
  stats.add = (copy, render, calls) => {
    const at = 3 * (stats.frames % RECENT_FRAMES);
    stats.recent[at + 1] = copy;
    stats.recent[at + 2] = render;
    stats.frames += 1;
    const weight = Math.min(stats.frames, 600);
    stats.copy += (copy - stats.copy) / weight;
    stats.render += (render - stats.render) / weight;
    stats.drawCalls = calls;
  };
  return stats;
}

/// The boxes' matrices and colours as a snapshot would hand them over: a floor of blocks.
function floorOf(instances) {
  const matrices = new Float32Array(16 * instances);
  const colours = new Float32Array(3 * instances);
  const place = new Matrix4();
  const colour = new Color();
  for (let i = 0; i < instances; i++) {
    place.makeTranslation((i % ROW) - ROW / 2, -Math.floor(i / (ROW * ROW)), -Math.floor(i / ROW) % ROW);
    place.toArray(matrices, 16 * i);
    colour.setHSL((i % 7) / 7, 0.4, 0.5).toArray(colours, 3 * i);
  }
  return { matrices, colours };
}

function makeRenderer(canvas) {
  const renderer = new WebGLRenderer({ canvas, antialias: true, powerPreference: 'high-performance' });
  renderer.setPixelRatio(Math.min(window.devicePixelRatio || 1, 2));
  renderer.setSize(canvas.clientWidth, canvas.clientHeight, false);
  renderer.setClearColor(0x6b8fb3);
  return renderer;
}

function makeScene(instances) {
  const scene = new Scene();
  scene.add(new HemisphereLight(0xfff4e0, 0x3a2c20, 1.6));
  const sun = new DirectionalLight(0xffffff, 1.8);
  sun.position.set(-6, 12, 8);
  scene.add(sun);
  const mesh = new InstancedMesh(new BoxGeometry(1, 1, 1), new MeshLambertMaterial({ color: 0xffffff }), instances);
  mesh.instanceMatrix.setUsage(DynamicDrawUsage);
  mesh.setColorAt(0, new Color(0xffffff));
  mesh.frustumCulled = false;
  scene.add(mesh);
  return { scene, mesh };
}

/// Where the walker is `seconds` into the run.
function walkerAt(seconds, into) {
  const angle = (2 * Math.PI * seconds) / WALK_SECONDS;
  return into.set(WALK_RADIUS * Math.cos(angle), 1, -ROW / 2 + WALK_RADIUS * Math.sin(angle));
}

function main() {
  const instances = count('instances', 1000);
  const moving = Math.min(count('moving', 8), instances);
  const canvas = document.getElementById('view');
  const renderer = makeRenderer(canvas);
  const camera = new PerspectiveCamera(50, canvas.clientWidth / Math.max(canvas.clientHeight, 1), 0.3, 200);
  const { scene, mesh } = makeScene(instances);
  const { matrices, colours } = floorOf(instances);
  const stats = makeStats();
  window.__lodestride = { stats };
  const walker = new Vector3();
  const wanted = new Vector3();
  const carried = new Matrix4();
  const tick = (now) => {
    const t1 = performance.now();
    walkerAt(now / 1000, walker);
    for (let i = 0; i < moving; i++) carried.makeTranslation(walker.x, walker.y + 0.5 * i, walker.z).toArray(matrices, 16 * i);
    mesh.instanceMatrix.array.set(matrices);
    mesh.instanceColor.array.set(colours);
    mesh.instanceMatrix.needsUpdate = true;
    mesh.instanceColor.needsUpdate = true;
    const t2 = performance.now();
    camera.position.lerp(wanted.copy(walker).add(FOLLOW_OFFSET), FOLLOW_RATE);
    camera.lookAt(walker);
    renderer.render(scene, camera);
    const t3 = performance.now();
    stats.add(t2 - t1, t3 - t2, renderer.info.render.calls);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

main();
