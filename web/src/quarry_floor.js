// The quarry's floor: one big slab whose colour varies with where on the level a point lies, not
// with the slab's own size, so the dust, gravel and packed tracks are the same grain on a
// floor of any shape. The shade is worked out per pixel from the world position (a few octaves
// of value noise), on top of the floor material's colour, which it multiplies around white.
import { MeshLambertMaterial } from 'three';

const VERTEX_HEAD = 'varying vec2 vGround;\n';
const VERTEX_BODY = `
  vec4 groundAt = vec4( transformed, 1.0 );
  #ifdef USE_INSTANCING
    groundAt = instanceMatrix * groundAt;
  #endif
  vGround = ( modelMatrix * groundAt ).xz;
`;
const FRAGMENT_HEAD = `
varying vec2 vGround;
float groundHash( vec2 p ) { return fract( sin( dot( p, vec2( 127.1, 311.7 ) ) ) * 43758.5453 ); }
float groundNoise( vec2 p ) {
  vec2 i = floor( p );
  vec2 f = fract( p );
  f = f * f * ( 3.0 - 2.0 * f );
  float a = groundHash( i );
  float b = groundHash( i + vec2( 1.0, 0.0 ) );
  float c = groundHash( i + vec2( 0.0, 1.0 ) );
  float d = groundHash( i + vec2( 1.0, 1.0 ) );
  return mix( mix( a, b, f.x ), mix( c, d, f.x ), f.y );
}
vec3 groundShade( vec2 p ) {
  float broad = groundNoise( p * 0.3 );
  float middle = groundNoise( p * 1.6 + 13.0 );
  float fine = groundNoise( p * 7.0 + 41.0 );
  float grit = groundNoise( p * 23.0 + 5.0 );
  float shade = 0.76 + 0.26 * broad + 0.14 * middle + 0.1 * fine + 0.08 * grit;
  shade *= mix( 1.0, 0.84, smoothstep( 0.6, 0.72, groundNoise( p * 0.11 + 7.0 ) ) );
  return shade * mix( vec3( 1.0 ), vec3( 1.07, 0.99, 0.88 ), middle );
}
`;

/// A Lambert material like the batches' own (`settings`), shaded as quarry floor.
export function floorMaterial(settings) {
  const material = new MeshLambertMaterial(settings);
  material.onBeforeCompile = (shader) => {
    shader.vertexShader = VERTEX_HEAD + shader.vertexShader.replace('#include <project_vertex>',
      `#include <project_vertex>\n${VERTEX_BODY}`);
    shader.fragmentShader = FRAGMENT_HEAD + shader.fragmentShader.replace('#include <color_fragment>',
      '#include <color_fragment>\n  diffuseColor.rgb *= groundShade( vGround );');
  };
  material.customProgramCacheKey = () => 'quarry-floor';
  return material;
}
