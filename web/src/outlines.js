// The rims round outlined objects (the frame's `outlines`: a mesh part under an outline effect,
// its world matrix, colour and width). Each is drawn as a copy of its mesh grown by the width on
// every side, in world units, its front faces culled: where the object itself stands in front
// of the copy, the copy's back shows only round the object's edge, a rim in flat colour. Copies
// of one mesh part share one instanced draw; the width rides on each instance.
import { BackSide, BoxGeometry, Color, DynamicDrawUsage, InstancedBufferAttribute, InstancedMesh, ShaderMaterial, Vector3 } from 'three';
import { geometryFor } from './shapes.js';

// The copy grows about the middle of the mesh's bounds, each axis by the width over the half size
// the instance's scale gives it, so a box's faces move out by the width exactly.
const VERTEX = `
attribute float rimWidth;
uniform vec3 middle;
uniform vec3 halfSize;
varying vec3 rimColour;
void main() {
  vec3 scale = vec3(length(instanceMatrix[0].xyz), length(instanceMatrix[1].xyz), length(instanceMatrix[2].xyz));
  vec3 grown = middle + (position - middle) * (1.0 + rimWidth / max(halfSize * scale, vec3(1e-4)));
  rimColour = instanceColor;
  gl_Position = projectionMatrix * modelViewMatrix * instanceMatrix * vec4(grown, 1.0);
}`;
const FRAGMENT = `
varying vec3 rimColour;
void main() { gl_FragColor = vec4(rimColour, 1.0); }`;

/// Elements of a column-major matrix that change sign from the core's left-handed world to the
/// page's right-handed one.
const MIRROR_Z = [2, 6, 8, 9, 11, 14];
const bounds = new Vector3();

function rimLook(geometry) {
  geometry.computeBoundingBox();
  const middle = geometry.boundingBox.getCenter(new Vector3());
  const halfSize = geometry.boundingBox.getSize(bounds).multiplyScalar(0.5).clone();
  return new ShaderMaterial({
    vertexShader: VERTEX, fragmentShader: FRAGMENT, side: BackSide,
    uniforms: { middle: { value: middle }, halfSize: { value: halfSize } },
  });
}

export class Outlines {
  constructor(scene) {
    this.scene = scene;
    this.groups = new Map();
    this.color = new Color();
    this.matrix = new Float32Array(16);
  }

  /// A rim of the cube, for compiling the rims' shader before any frame needs it.
  sample() {
    return this.meshFor({ geometry: new BoxGeometry(1, 1, 1), capacity: 1 });
  }

  /// Draws this frame's rims; answers how many. A rim's buffers go up only when it changed.
  draw(outlines) {
    for (const group of this.groups.values()) {
      group.used = 0;
      group.changed = false;
    }
    for (const outline of outlines) this.add(outline);
    for (const group of this.groups.values()) {
      if (!group.mesh) continue;
      group.mesh.count = group.used;
      group.mesh.visible = group.used > 0;
      if (!group.changed) continue;
      group.mesh.instanceMatrix.needsUpdate = true;
      group.mesh.instanceColor.needsUpdate = true;
      group.mesh.geometry.attributes.rimWidth.needsUpdate = true;
    }
    return outlines.length;
  }

  add(outline) {
    const group = this.groupFor(outline);
    this.reserve(group, group.used + 1);
    const i = group.used;
    const m = this.matrix;
    m.set(outline.matrix);
    for (const k of MIRROR_Z) m[k] = -m[k];
    const [r, g, b] = outline.color;
    this.color.setRGB(r, g, b);
    group.changed = group.changed || !this.holds(group.mesh, i, outline.width);
    group.mesh.instanceMatrix.array.set(m, 16 * i);
    group.mesh.setColorAt(i, this.color);
    group.mesh.geometry.attributes.rimWidth.array[i] = outline.width;
    group.used += 1;
  }

  /// Whether rim `i` of `mesh` already has this.matrix, this.color and `width`.
  holds(mesh, i, width) {
    const matrices = mesh.instanceMatrix.array;
    for (let k = 0; k < 16; k++) {
      if (matrices[16 * i + k] !== this.matrix[k]) return false;
    }
    const colors = mesh.instanceColor.array;
    const { r, g, b } = this.color;
    return colors[3 * i] === Math.fround(r) && colors[3 * i + 1] === Math.fround(g) && colors[3 * i + 2] === Math.fround(b)
      && mesh.geometry.attributes.rimWidth.array[i] === Math.fround(width);
  }

  groupFor(outline) {
    const key = `${outline.mesh}#${outline.slot}`;
    let group = this.groups.get(key);
    if (!group) {
      group = { geometry: geometryFor(outline.mesh, outline.slot, outline.extents), mesh: null, capacity: 0, used: 0 };
      this.groups.set(key, group);
    }
    return group;
  }

  reserve(group, needed) {
    if (needed <= group.capacity) return;
    const capacity = Math.max(8, 2 ** Math.ceil(Math.log2(needed)));
    const old = group.mesh;
    group.mesh = this.meshFor({ geometry: group.geometry, capacity });
    group.capacity = capacity;
    if (old) {
      group.mesh.instanceMatrix.array.set(old.instanceMatrix.array.subarray(0, 16 * group.used));
      group.mesh.instanceColor.array.set(old.instanceColor.array.subarray(0, 3 * group.used));
      group.mesh.geometry.attributes.rimWidth.array.set(old.geometry.attributes.rimWidth.array.subarray(0, group.used));
      this.scene.remove(old);
      old.geometry.dispose();
      old.material.dispose();
    }
    this.scene.add(group.mesh);
  }

  /// An instanced copy of `geometry` (its own copy, which carries the widths) with room for
  /// `capacity` rims.
  meshFor({ geometry, capacity }) {
    const own = geometry.clone();
    own.setAttribute('rimWidth', new InstancedBufferAttribute(new Float32Array(capacity), 1).setUsage(DynamicDrawUsage));
    const mesh = new InstancedMesh(own, rimLook(own), capacity);
    mesh.instanceMatrix.setUsage(DynamicDrawUsage);
    mesh.setColorAt(0, this.color.set(0xffffff));
    mesh.frustumCulled = false;
    // The rims stand at the origin; only their instances move.
    mesh.matrixAutoUpdate = false;
    mesh.matrixWorldAutoUpdate = false;
    mesh.count = 0;
    return mesh;
  }
}
