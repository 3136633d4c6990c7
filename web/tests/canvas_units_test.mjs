// The page's canvas arithmetic and rich text without a browser: a root canvas fits the screen
// as its reference size and fit ask, widgets land where their anchors, pivot, position and size
// put them (corners, edges, stretched), and rich text splits into styled runs with every tag it
// cannot take shown as written.
//   node web/tests/canvas_units_test.mjs
import assert from 'node:assert/strict';
import test from 'node:test';
import { canvasScale, rootBox, widgetBox } from '../src/ui_layout.js';
import { parseRichText } from '../src/rich_text.js';

const near = (actual, expected, what) => assert.ok(Math.abs(actual - expected) < 1e-9, `${what}: ${actual}, not ${expected}`);

test('a root canvas keeps its reference width, its height or a blend of the two', () => {
  const cases = [
    { what: 'width fitted', screen: [540, 500], match: 0, scale: 0.5 },
    { what: 'height fitted', screen: [540, 3840], match: 1, scale: 2 },
    { what: 'halfway, in powers of two', screen: [540, 3840], match: 0.5, scale: 1 },
    { what: 'the reference screen itself', screen: [1080, 1920], match: 0.3, scale: 1 },
  ];
  for (const c of cases) near(canvasScale(...c.screen, [1080, 1920], c.match), c.scale, c.what);
  const root = rootBox({ referenceResolution: [1080, 1920], matchWidthOrHeight: 0 }, 540, 1200);
  near(root.scale, 0.5, 'scale');
  near(root.width, 1080, 'width in canvas units');
  near(root.height, 2400, 'height in canvas units: the taller screen shows more canvas');
  near(rootBox({}, 1080, 1920).scale, 1, 'a root without a canvas fits 1080 x 1920 halfway');
});

test('a widget sits by its anchors, pivot, position and size in its parent', () => {
  const parent = [1000, 2000];
  const cases = [
    { what: 'the middle by default', node: { size: [100, 50] }, box: [450, 975, 100, 50] },
    { what: 'up and right of the middle', node: { position: [10, 20], size: [100, 50] }, box: [460, 955, 100, 50] },
    {
      what: 'the top right corner, pivot on its own top right',
      node: { anchorMin: [1, 1], anchorMax: [1, 1], pivot: [1, 1], position: [-40, -30], size: [200, 80] },
      box: [760, 30, 200, 80],
    },
    {
      what: 'the bottom left corner, pivot in the middle',
      node: { anchorMin: [0, 0], anchorMax: [0, 0], position: [100, 100], size: [100, 60] },
      box: [50, 1870, 100, 60],
    },
    {
      what: 'stretched over the whole parent',
      node: { anchorMin: [0, 0], anchorMax: [1, 1], size: [0, 0] },
      box: [0, 0, 1000, 2000],
    },
    {
      what: 'stretched across the top, inset by its size',
      node: { anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], size: [-40, 120] },
      box: [20, 0, 960, 120],
    },
    {
      what: 'stretched up the left edge, the pivot placed between the anchors',
      node: { anchorMin: [0, 0.25], anchorMax: [0, 0.75], pivot: [0, 0], position: [5, 10], size: [60, 0] },
      box: [5, 490, 60, 1000],
    },
    {
      what: 'a size the anchors make negative',
      node: { anchorMin: [0.5, 0.5], anchorMax: [0.5, 0.5], size: [-10, 20] },
      box: [500, 990, 0, 20],
    },
  ];
  for (const c of cases) {
    const box = widgetBox(c.node, ...parent);
    ['left', 'top', 'width', 'height'].forEach((key, i) => near(box[key], c.box[i], `${c.what}: ${key}`));
  }
});

test('rich text splits into runs in their styles', () => {
  const style = (text, extra = {}) => ({ text, bold: false, italic: false, color: null, size: null, ...extra });
  const cases = [
    { what: 'plain', text: '1.2K', runs: [style('1.2K')] },
    {
      what: 'nested tags',
      text: 'LVL <b>2 <color=#ffcc00>max</color></b>!',
      runs: [style('LVL '), style('2 ', { bold: true }), style('max', { bold: true, color: '#ffcc00' }), style('!')],
    },
    {
      what: 'quoted colour names, sizes in units and percent',
      text: '<color="red">a</color><size=40>b</size><size=150%>c',
      runs: [style('a', { color: 'red' }), style('b', { size: '40' }), style('c', { size: '150%' })],
    },
    { what: 'an unclosed tag runs to the end', text: '<i>x<b>y', runs: [style('x', { italic: true }), style('y', { italic: true, bold: true })] },
    {
      what: 'tags it cannot take show as written',
      text: '<script>alert(1)</script><img src=x onerror=y><color=url(x)>z</b>',
      runs: [style('<script>alert(1)</script><img src=x onerror=y><color=url(x)>z</b>')],
    },
    { what: 'a closing tag ends the innermost of its kind', text: '<b>a<b>b</b>c</b>d', runs: [style('abc', { bold: true }), style('d')] },
    { what: 'the case of a tag does not matter', text: '<B>a</B>', runs: [style('a', { bold: true })] },
  ];
  for (const c of cases) assert.deepEqual(parseRichText(c.text), c.runs, c.what);
});
