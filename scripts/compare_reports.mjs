// Two sim reports of the same seed, one per build, compared field by field: the first field
// that differs is named by its path with both values, and the exit code says whether any did.
//   node scripts/compare_reports.mjs NATIVE.json WEBASSEMBLY.json
import { readFileSync } from 'node:fs';

const [nativePath, wasmPath] = process.argv.slice(2);
const read = (path) => JSON.parse(readFileSync(path, 'utf8'));

/// The path of the first difference between a and b, depth first in document order, or null.
function firstDifference(a, b, path) {
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) {
    return path;
  }
  if (a === null || typeof a !== 'object') return Object.is(a, b) ? null : path;
  const keys = Array.isArray(a) ? [...Array(Math.max(a.length, b.length)).keys()] : [...new Set([...Object.keys(a), ...Object.keys(b)])];
  for (const key of keys) {
    if (!(key in a) || !(key in b)) return `${path}.${key}`;
    const found = firstDifference(a[key], b[key], `${path}.${key}`);
    if (found !== null) return found;
  }
  return null;
}

const at = (document, path) => path.split('.').slice(1).reduce((node, key) => (node == null ? undefined : node[key]), document);

const native = read(nativePath);
const wasm = read(wasmPath);
const difference = firstDifference(native, wasm, 'report');
if (difference !== null) {
  console.log(`native and WebAssembly sim reports differ first at ${difference}:`);
  console.log(`  native:      ${JSON.stringify(at(native, difference))}`);
  console.log(`  webassembly: ${JSON.stringify(at(wasm, difference))}`);
  process.exit(1);
}
console.log(`native and WebAssembly sim reports agree, field for field (seed ${native.seed}, ${native.game_seconds} game seconds)`);
