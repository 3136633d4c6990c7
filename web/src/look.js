// The light and air of the mine: a low warm sun whose soft shadows follow the spot the camera
// looks at, a sky-and-earth fill so nothing in shade goes black, and a light haze into the
// distance in the colour of the sky. It also says which meshes throw shadows and which show
// them: the miner, the pieces, the buildings and the walls throw; the ground and the blocks
// show them (block bodies throw too, so the rows stand out of the floor), and flat markers do
// neither. Every shadow caster is one more draw call of the shadow pass, so small flat things
// are left out.
import { Color, DirectionalLight, Fog, HemisphereLight, PCFShadowMap, Plane, Ray, Vector3 } from 'three';

const SUN_COLOR = 0xfff0d6;
const SUN_INTENSITY = 2.2;
/// Where the sun stands as seen from the ground: south-west and high, so shadows fall north-east,
/// up the screen and beside what throws them, never hiding it.
const SUN_DIRECTION = new Vector3(-0.45, 1, 0.55).normalize();
/// The axes of the sun's view across its beam, as its shadow camera (looking at its target with
/// y up) has them.
const SUN_X = new Vector3(0, 1, 0).cross(SUN_DIRECTION).normalize();
const SUN_Y = SUN_DIRECTION.clone().cross(SUN_X);
const SKY_FILL = 0xdfe9f5;
const EARTH_FILL = 0x5a4632;
const FILL_INTENSITY = 1.15;
/// The shadow map's texels: 512 squared over a box fitted to the view gives a texel about
/// 4 cm across on a portrait phone, and costs the GPU little each frame.
const SHADOW_MAP = 512;
/// How many texels wide a shadow's soft edge is.
const SHADOW_SOFTNESS = 3;
/// How far the sun sits back from the spot it lights, and how deep its box reaches.
const SUN_DISTANCE = 40;
/// The shadow box's half size over the view's half size at the target (the far part of a tilted
/// view reaches further), and its limits in world units.
const SHADOW_SPAN = 1.6;
const SHADOW_MIN = 5;
const SHADOW_MAX = 24;
/// The haze starts and ends at these multiples of the camera's distance to its target: far
/// enough that the screen's edges keep their colour, near enough that the horizon melts away.
const FOG_NEAR = 2.2;
const FOG_FAR = 8;

/// Mesh names that throw shadows and those that show them (the rest do neither).
const CASTERS = new Set([
  'Capsule', 'Sphere', 'Cube', 'Cylinder', 'OrePiece', 'Coin', 'Key', 'BlockBody', 'RockWall',
  'OreBuyer', 'IdleMinerBuilding', 'PickaxeBuilding', 'StackBuilding',
]);
const RECEIVERS = new Set([
  ...CASTERS, 'QuarryFloor', 'OuterGround', 'BlockTop_Intact', 'BlockTop_Cracked', 'BlockTop_Split',
  'BlockTop_Crumbled',
]);

/// Whether the instances of mesh `name` throw and show shadows.
export const shadowsFor = (name) => ({ castShadow: CASTERS.has(name), receiveShadow: RECEIVERS.has(name) });

const ground = new Plane(new Vector3(0, 1, 0), 0);
const sight = new Ray();
const target = new Vector3();
const snapped = new Vector3();

export class Look {
  constructor(scene, renderer) {
    renderer.shadowMap.enabled = true;
    // three.js 0.187's PCF filter is the soft one (a disc of samples `radius` texels wide); its
    // old soft type is gone and falls back to it with a warning.
    renderer.shadowMap.type = PCFShadowMap;
    // Drawn again only when something in it moved (the view asks for it, see update).
    renderer.shadowMap.autoUpdate = false;
    this.fill = new HemisphereLight(SKY_FILL, EARTH_FILL, FILL_INTENSITY);
    this.sun = new DirectionalLight(SUN_COLOR, SUN_INTENSITY);
    this.sun.castShadow = true;
    this.sun.shadow.mapSize.set(SHADOW_MAP, SHADOW_MAP);
    this.sun.shadow.bias = -0.0006;
    this.sun.shadow.normalBias = 0.03;
    this.sun.shadow.radius = SHADOW_SOFTNESS;
    this.sun.shadow.camera.near = 1;
    this.sun.shadow.camera.far = 2 * SUN_DISTANCE;
    scene.add(this.fill, this.sun, this.sun.target);
    this.fog = new Fog(new Color(), 50, 200);
    scene.fog = this.fog;
    this.renderer = renderer;
    this.span = 0;
  }

  /// Aims the sun's shadow box at what `camera` looks at, sized to the view, and tints the haze
  /// with the colour the renderer clears to; answers whether the box moved or changed size.
  update(camera) {
    const distance = this.lookedAt(camera, target);
    const resized = this.fitShadows(camera, distance);
    // Moving the box a whole texel at a time keeps shadow edges from crawling as the camera glides;
    // along the beam too, where a move changes no shadow, so a view settling by hairs leaves the
    // shadow map as it was.
    const texel = (2 * this.span) / SHADOW_MAP;
    const step = (axis) => Math.round(target.dot(axis) / texel) * texel;
    snapped.copy(SUN_X).multiplyScalar(step(SUN_X)).addScaledVector(SUN_Y, step(SUN_Y))
      .addScaledVector(SUN_DIRECTION, step(SUN_DIRECTION));
    const moved = resized || !snapped.equals(this.sun.target.position);
    this.sun.target.position.copy(snapped);
    this.sun.position.copy(snapped).addScaledVector(SUN_DIRECTION, SUN_DISTANCE);
    this.sun.target.updateMatrixWorld();
    this.renderer.getClearColor(this.fog.color);
    this.fog.near = FOG_NEAR * distance;
    this.fog.far = FOG_FAR * distance;
    return moved;
  }

  /// The ground point in the middle of `camera`'s view (into `out`) and its distance; a camera
  /// looking above the horizon gets the point straight below it.
  lookedAt(camera, out) {
    sight.origin.copy(camera.position);
    camera.getWorldDirection(sight.direction);
    if (!sight.intersectPlane(ground, out)) out.copy(camera.position).setY(0);
    return Math.max(camera.position.distanceTo(out), 1);
  }

  /// Sizes the shadow box to the view `distance` away (its projection is only remade when the
  /// size moves); answers whether it was.
  fitShadows(camera, distance) {
    const halfHeight = distance * Math.tan((camera.fov * Math.PI) / 360);
    const half = halfHeight * Math.max(camera.aspect, 1);
    const span = Math.min(SHADOW_MAX, Math.max(SHADOW_MIN, SHADOW_SPAN * half));
    if (Math.abs(span - this.span) < 0.25) return false;
    this.span = span;
    const box = this.sun.shadow.camera;
    box.left = -span;
    box.right = span;
    box.top = span;
    box.bottom = -span;
    box.updateProjectionMatrix();
    return true;
  }
}
