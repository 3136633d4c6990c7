// The HUD as a player sees it on a phone, upright and on its side: every widget shown lies on
// the screen and no two texts overlap; a widget anchored to a corner keeps its place in that
// corner when the phone turns; standing still, the page is not touched at all; the content's
// style sheets are in the page; a sprite's picture comes out of the core as its PNG; and rims
// show round outlined objects within the draw-call budget. Then the canvas renderer itself on a
// small fixture of widgets: rich text never becomes HTML, pictures, fills, tints, buttons,
// canvas groups and animator states reach the page, each trigger's fire restarts its animation,
// and a frame that changes nothing writes nothing.
import {
  PHONE, LOAD_TIMEOUT, figures, runCase, check, openPage, waitForGame, screenshot,
} from './support.mjs';

const TURNED = { ...PHONE, viewport: { width: PHONE.viewport.height, height: PHONE.viewport.width } };
const DRAW_CALL_BUDGET = 40;
const STILL_SECONDS = 1;
const SETTLE_MS = 3000;
/// A picture the shipped content holds, and the colour the rims are drawn in.
const SPRITE = 'images/icons/OreIcon_Ore01';
const RIM = [1, 0, 1, 1];

/// Every HUD widget on the screen: its box, and for a widget with a text the box of the text.
function shownWidgets(page) {
  return page.evaluate(() => {
    const box = (element) => {
      const { left, top, right, bottom } = element.getBoundingClientRect();
      return { left, top, right, bottom };
    };
    return [...document.querySelectorAll('#hud [data-name]')]
      .filter((element) => element.checkVisibility({ opacityProperty: true, visibilityProperty: true }))
      .filter((element) => element.offsetWidth > 0 && element.offsetHeight > 0)
      .map((element) => {
        const text = element.querySelector(':scope > .ui-text > span');
        return { name: element.dataset.name, box: box(element),
          text: text && text.textContent.trim() ? { value: text.textContent, box: box(text) } : null };
      });
  });
}

const inside = (box, screen) => box.left >= -1 && box.top >= -1 && box.right <= screen.width + 1
  && box.bottom <= screen.height + 1;
const overlap = (a, b) => Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left))
  * Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));

/// The widgets the frame anchors to a corner of their parent, each with its distances from that
/// corner's two edges in canvas units (page pixels over the canvas's scale).
function cornerPlaces(page) {
  return page.evaluate(() => {
    const { frame } = window.__lodestride;
    const isCorner = (node) => node.anchorMin && node.anchorMax && node.anchorMin.every((v, i) => v === node.anchorMax[i])
      && node.anchorMin.every((v) => v === 0 || v === 1);
    const places = [];
    for (const node of frame.ui) {
      if (!isCorner(node) || frame.ui[node.parent]?.parent !== -1) continue;
      const element = document.querySelector(`#hud [data-name="${CSS.escape(node.name)}"]`);
      const canvas = element?.parentElement;
      if (!element || !canvas) continue;
      const scale = canvas.getBoundingClientRect().width / canvas.offsetWidth;
      const own = element.getBoundingClientRect();
      const area = canvas.getBoundingClientRect();
      const [x, y] = node.anchorMin;
      places.push({
        name: node.name, corner: `${y ? 'top' : 'bottom'} ${x ? 'right' : 'left'}`,
        across: (x ? area.right - own.right : own.left - area.left) / scale,
        up: (y ? own.top - area.top : area.bottom - own.bottom) / scale,
      });
    }
    return places;
  });
}

export async function suite(browser, url) {
  await onAPhone(browser, url);
  await theRenderer(browser, url);
}

async function onAPhone(browser, url) {
  const { context, page, errors } = await openPage(browser, url, PHONE);
  let corners = [];
  try {
    await runCase('upright and on its side, every HUD widget shown lies on the screen and no two texts overlap',
      async () => {
      await waitForGame(page, 10);
      for (const [shape, options] of [['upright', PHONE], ['on its side', TURNED]]) {
        await page.setViewportSize(options.viewport);
        await page.waitForFunction((n) => window.__lodestride.stats.frames >= n,
          await page.evaluate(() => window.__lodestride.stats.frames + 3), { timeout: LOAD_TIMEOUT });
        const widgets = await shownWidgets(page);
        const screen = options.viewport;
        await screenshot(page, `hud-${shape.replace(/ /g, '-')}`);
        if (shape === 'upright') corners = await cornerPlaces(page);
        const texts = widgets.filter((widget) => widget.text);
        figures.push(`HUD ${shape} (${screen.width}x${screen.height}): ${widgets.length} widgets shown, `
          + `texts ${JSON.stringify(texts.map((widget) => widget.text.value))}`);
        check(texts.length > 0, `no text shows in the HUD ${shape}`);
        const off = widgets.filter((widget) => !inside(widget.box, screen) || (widget.text && !inside(widget.text.box, screen)));
        check(off.length === 0, `${shape}, off the screen: ${JSON.stringify(off)}`);
        for (let i = 0; i < texts.length; i++) {
          for (let j = i + 1; j < texts.length; j++) {
            const shared = overlap(texts[i].text.box, texts[j].text.box);
            check(shared < 1, `${shape}: "${texts[i].text.value}" (${texts[i].name}) and "${texts[j].text.value}" `
              + `(${texts[j].name}) overlap by ${shared.toFixed(1)} square pixels`);
          }
        }
      }
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });

    await runCase('a widget anchored to a corner stays in that corner when the phone turns', async () => {
      check(corners.length > 0, 'the HUD anchors nothing to a corner of its canvas');
      const turned = await cornerPlaces(page);
      figures.push(`corner widgets upright: ${corners.map((c) => `${c.name} ${c.corner} `
        + `${c.across.toFixed(1)}, ${c.up.toFixed(1)}`).join('; ')}`);
      for (const upright of corners) {
        const now = turned.find((place) => place.name === upright.name);
        check(now, `${upright.name} is gone once the phone turned`);
        const moved = Math.max(Math.abs(now.across - upright.across), Math.abs(now.up - upright.up));
        check(upright.across >= -1 && upright.up >= -1, `${upright.name} lies outside its ${upright.corner} corner`);
        check(moved < 3, `${upright.name} moved ${moved.toFixed(1)} canvas units from its ${upright.corner} corner `
          + `(${JSON.stringify(upright)} upright, ${JSON.stringify(now)} turned)`);
      }
      await page.setViewportSize(PHONE.viewport);
    });

    await runCase(`standing still for ${STILL_SECONDS} s changes nothing in the page`, async () => {
      await page.waitForTimeout(SETTLE_MS);
      const watched = await page.evaluate((seconds) => new Promise((resolve) => {
        const changes = [];
        const observer = new MutationObserver((records) => {
          for (const record of records) {
            const target = record.target.nodeType === 1 ? record.target : record.target.parentElement;
            const named = target?.closest('[data-name]')?.dataset.name;
            changes.push(`${record.type} ${record.attributeName ?? ''} in ${named ?? target?.id ?? target?.tagName}`);
          }
        });
        const framesBefore = window.__lodestride.stats.frames;
        observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
        setTimeout(() => {
          observer.disconnect();
          resolve({ changes, frames: window.__lodestride.stats.frames - framesBefore });
        }, seconds * 1000);
      }), STILL_SECONDS);
      figures.push(`standing still: ${watched.frames} frames drawn in ${STILL_SECONDS} s, ${watched.changes.length} changes to the page`);
      check(watched.frames >= 5, `only ${watched.frames} frames were drawn while the page was watched`);
      check(watched.changes.length === 0, `the page changed while nothing happened: ${watched.changes.slice(0, 8).join('; ')}`);
    });

    await runCase('the content\'s style sheets are in the page in their order, and a sprite\'s picture comes from the core',
      async () => {
      const seen = await page.evaluate(async (sprite) => {
        const { core, hud } = window.__lodestride;
        const wanted = core.styleSheets();
        const inPage = [...document.querySelectorAll('style[data-content-file]')]
          .map((style) => ({ file: style.dataset.contentFile, same: wanted.some((sheet) => sheet.text === style.textContent) }));
        const bytes = core.spriteImage(sprite);
        const url = hud.sprites.url(sprite);
        const image = new Image();
        const loaded = url ? await new Promise((resolve) => {
          image.onload = () => resolve(true);
          image.onerror = () => resolve(false);
          image.src = url.slice(5, -2);
        }) : false;
        const widthInFile = bytes ? new DataView(bytes.buffer, bytes.byteOffset).getUint32(16) : 0;
        return { wanted: wanted.map((sheet) => sheet.file), inPage, loaded, width: image.naturalWidth, widthInFile,
          signature: bytes ? [...bytes.slice(1, 4)].map((c) => String.fromCharCode(c)).join('') : null,
          missing: hud.sprites.url('images/icons/NoSuchIcon') };
      }, SPRITE);
      figures.push(`content style sheets in the page: ${JSON.stringify(seen.inPage.map((sheet) => sheet.file))}; `
        + `${SPRITE} ${seen.width} pixels wide`);
      check(seen.wanted[0] === 'ui/base.css', `the content's sheets are ${JSON.stringify(seen.wanted)}`);
      check(JSON.stringify(seen.inPage.map((sheet) => sheet.file)) === JSON.stringify(seen.wanted),
        `the page holds ${JSON.stringify(seen.inPage)}, the content ${JSON.stringify(seen.wanted)}`);
      check(seen.inPage.every((sheet) => sheet.same), 'a sheet in the page differs from the content\'s');
      check(seen.signature === 'PNG', `the sprite's bytes start ${JSON.stringify(seen.signature)}`);
      check(seen.loaded && seen.width === seen.widthInFile && seen.width > 0,
        `the picture loaded ${seen.loaded}, ${seen.width} pixels wide, ${seen.widthInFile} in its file`);
      check(seen.missing === null, `a sprite the content lacks gave ${seen.missing}`);
    });

    await runCase('an outlined object shows a rim in its colour, within the draw-call budget', async () => {
      await outlineTheNearestBlock(page);
      await page.waitForFunction(() => window.__rims.drawn >= 3, null, { timeout: LOAD_TIMEOUT, polling: 100 });
      const rim = await rimPixels(page);
      await screenshot(page, 'outline');
      const shown = await page.evaluate(() => {
        const groups = [...window.__lodestride.view.outlines.groups.values()];
        return { count: groups.reduce((sum, group) => sum + (group.mesh?.visible ? group.mesh.count : 0), 0),
          calls: window.__lodestride.stats.drawCalls };
      });
      await page.evaluate(() => window.__rims.stop());
      await page.waitForFunction(() => [...window.__lodestride.view.outlines.groups.values()]
        .every((group) => !group.mesh?.visible), null, { timeout: LOAD_TIMEOUT, polling: 100 });
      const after = await rimPixels(page);
      figures.push(`rim round the nearest block: ${rim} pixels in its colour, ${after} once taken away; `
        + `${shown.calls} draw calls (budget ${DRAW_CALL_BUDGET})`);
      check(shown.count === 1, `${shown.count} rims drawn for one outline`);
      check(rim > 20, `only ${rim} pixels of the rim's colour show`);
      check(after < rim / 10, `${after} pixels of the rim's colour stay once the outline is gone`);
      check(shown.calls <= DRAW_CALL_BUDGET, `${shown.calls} draw calls with a rim`);
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });
  } finally {
    await context.close();
  }
}

/// From now on every frame the page reads carries an outline round the block nearest the miner
/// (window.__rims.stop() ends it).
function outlineTheNearestBlock(page) {
  return page.evaluate((colour) => {
    const { core } = window.__lodestride;
    const capture = core.capture;
    const rims = { drawn: 0, stop: () => { core.capture = capture; } };
    window.__rims = rims;
    let matrices = new Float32Array(0);
    core.capture = () => {
      const frame = capture();
      if (matrices.length < 16 * frame.instances) matrices = new Float32Array(16 * frame.instances);
      core.copyMatrices(matrices, frame.instances);
      const [x, , z] = core.state().miner;
      let best = null;
      for (const batch of frame.batches) {
        if (!/BlockBody$/.test(batch.mesh)) continue;
        for (let i = batch.first; i < batch.first + batch.count; i++) {
          const d = Math.hypot(matrices[16 * i + 12] - x, matrices[16 * i + 14] - z);
          if (!best || d < best.d) best = { d, batch, matrix: [...matrices.subarray(16 * i, 16 * i + 16)] };
        }
      }
      if (best) {
        frame.outlines = [{ mesh: best.batch.mesh, slot: best.batch.slot, extents: best.batch.extents, color: colour,
          width: 0.12, matrix: best.matrix }];
        rims.drawn += 1;
      }
      return frame;
    };
  }, RIM);
}

/// Pixels of the screen in the rim's colour, counted by the page from a screenshot.
async function rimPixels(page) {
  const png = (await page.screenshot()).toString('base64');
  return page.evaluate(async (data) => {
    const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${data}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let count = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (pixels[i] > 230 && pixels[i + 1] < 40 && pixels[i + 2] > 230) count += 1;
    }
    return count;
  }, png);
}

/// The renderer on a fixture: a second Hud of the page's own class drawing into a box of its own,
/// fed frames of canvas nodes written here, its clicks recorded.
async function theRenderer(browser, url) {
  const { context, page, errors } = await openPage(browser, url, PHONE);
  try {
    await runCase('the canvas renderer draws texts, pictures, buttons, groups and animator states as told, '
      + 'and a frame that changes nothing writes nothing', async () => {
      await waitForGame(page, 2);
      const seen = await page.evaluate(drawTheFixture, SPRITE);
      figures.push(`canvas fixture: ${seen.writesOfARepeat} writes for a repeated frame, ${seen.writesOfAText} for a `
        + `changed text; punch animation at ${seen.punchRestartedAt} ms after its second fire`);
      const expect = [
        ['no HTML is made from a text', seen.madeElements.length === 0, seen.madeElements],
        ['the text shows what was written', seen.shownText === 'LVL 2 <img src=x onerror=alert(1)>', seen.shownText],
        ['<b> and <color> became styled spans', seen.styled === 'bold|rgb(255, 204, 0)', seen.styled],
        ['the label size in canvas units', seen.labelSize === '48px', seen.labelSize],
        ['a corner widget in its corner', seen.cornerBox === '850,30,200,80', seen.cornerBox],
        ['a quarter fill cuts the picture from the right', seen.fillClip === 'inset(0px 75% 0px 0px)', seen.fillClip],
        ['the sprite is the picture', /^url\("blob:/.test(seen.picture), seen.picture],
        ['the tint is the picture\'s colour', seen.tint === 'rgb(255, 0, 0)', seen.tint],
        ['a pressable button clicks into the core with its widget', seen.clicks === '[7]', seen.clicks],
        ['a greyed-out button is disabled', seen.greyedDisabled === true, seen.greyedDisabled],
        ['a button with no text is named by its widget', seen.iconLabel === 'Museum', seen.iconLabel],
        ['a canvas group sets the opacity', seen.groupOpacity === '0.5', seen.groupOpacity],
        ['a locked group\'s buttons take no touch', seen.lockedPointer === 'none', seen.lockedPointer],
        ['a true bool is a class', seen.flagClasses === 'is-stackFull', seen.flagClasses],
        ['a dropped bool loses its class', seen.flagClassesAfter === '', seen.flagClassesAfter],
        ['each fire of a trigger restarts its animation',
          typeof seen.punchRestartedAt === 'number' && seen.punchRestartedAt < 150, seen.punchRestartedAt],
        ['a new trigger replaces the last one\'s class', seen.triggerClasses === 'on-inactive', seen.triggerClasses],
        ['a repeated frame writes nothing', seen.writesOfARepeat === 0, seen.writesOfARepeat],
        ['a changed text writes only the text', seen.writesOfAText > 0 && seen.writesOfAText <= 3, seen.textChanges],
        ['a widget that vanished is removed, its siblings kept', seen.afterRemoval === 'Root>Corner,Gauge,Play,Museum',
          seen.afterRemoval],
        ['a widget moved to another parent moves along', seen.afterMove === 'Root>Gauge Gauge>Corner', seen.afterMove],
      ];
      const failed = expect.filter(([, ok]) => !ok).map(([what, , got]) => `${what}: got ${JSON.stringify(got)}`);
      check(failed.length === 0, failed.join('\n'));
      check(errors.length === 0, `console errors:\n${errors.join('\n')}`);
    });
  } finally {
    await context.close();
  }
}

/// Runs in the page: draws frames of a small canvas with the page's Hud class and reads back
/// what each showed.
async function drawTheFixture(sprite) {
  const { core, hud, view } = window.__lodestride;
  const box = document.createElement('div');
  box.style.cssText = 'position: fixed; left: 0; top: 0; width: 1080px; height: 1920px; visibility: hidden;';
  document.body.append(box);
  const style = document.createElement('style');
  style.textContent = '@keyframes fixture-punch { from { opacity: 0.5; } to { opacity: 1; } } '
    + '.on-punch { animation: fixture-punch 10s linear; }';
  document.head.append(style);
  const clicks = [];
  const fixture = new hud.constructor(box, document.createElement('div'), { click: (id) => clicks.push(id),
    spriteImage: (name) => core.spriteImage(name) }, view);
  const root = { id: 1, parent: -1, name: 'Root', position: [0, 0], size: [1080, 1920],
    referenceResolution: [1080, 1920], matchWidthOrHeight: 0.5 };
  const corner = { id: 2, parent: 0, name: 'Corner', anchorMin: [1, 1], anchorMax: [1, 1], pivot: [1, 1],
    position: [-30, -30], size: [200, 80], text: 'LVL <b>2 <color=#ffcc00><img src=x onerror=alert(1)></color></b>',
    fontSize: 48, textColor: [1, 1, 1, 1] };
  const gauge = { id: 3, parent: 0, name: 'Gauge', position: [0, 0], size: [400, 40], fill: 0.25, sprite,
    imageColor: [1, 0, 0, 1], alpha: 0.5, interactable: false };
  const play = { id: 7, parent: 0, name: 'Play', position: [0, -300], size: [300, 120], button: true, pressable: true,
    flags: ['stackFull'] };
  const museum = { id: 8, parent: 0, name: 'Museum', position: [0, -500], size: [120, 120], button: true,
    pressable: false, fill: 1, imageColor: [1, 1, 1, 1] };
  // Under the gauge, whose canvas group takes no input (the gauge is node 2 of every frame it is in).
  const locked = { id: 9, parent: 2, name: 'Locked', position: [0, 0], size: [50, 50], button: true, pressable: false };
  const element = (name) => box.querySelector(`[data-name="${name}"]`);
  const draw = (nodes) => fixture.updateCanvas(nodes, true);
  const tree = () => [...box.querySelectorAll('.ui-node')].filter((el) => el.children.length
    && [...el.children].some((child) => child.dataset.name))
    .map((el) => `${el.dataset.name}>${[...el.children].filter((child) => child.dataset.name)
      .map((child) => child.dataset.name).join(',')}`).join(' ');
  const changesOf = (act) => {
    const observer = new MutationObserver(() => {});
    observer.observe(box, { subtree: true, childList: true, attributes: true, characterData: true });
    act();
    return observer.takeRecords();
  };

  draw([root, corner, gauge, play, museum]);
  const seen = {};
  const text = element('Corner').querySelector('.ui-text > span');
  seen.madeElements = [...text.querySelectorAll('*')].filter((el) => el.tagName !== 'SPAN').map((el) => el.tagName);
  seen.shownText = text.textContent;
  const spans = [...text.querySelectorAll('span')];
  seen.styled = `${spans[0]?.style.fontWeight}|${getComputedStyle(spans[1] ?? text).color}`;
  seen.labelSize = getComputedStyle(element('Corner').querySelector('.ui-text')).fontSize;
  const c = element('Corner');
  seen.cornerBox = [c.offsetLeft, c.offsetTop, c.offsetWidth, c.offsetHeight].join(',');
  const picture = element('Gauge').querySelector('.ui-image');
  seen.fillClip = getComputedStyle(picture).clipPath;
  seen.picture = picture.style.backgroundImage;
  seen.tint = picture.style.backgroundColor;
  seen.groupOpacity = element('Gauge').style.opacity;
  element('Play').click();
  element('Museum').click();
  seen.clicks = JSON.stringify(clicks);
  seen.greyedDisabled = element('Museum').disabled;
  seen.iconLabel = element('Museum').getAttribute('aria-label');
  seen.flagClasses = [...element('Play').classList].filter((name) => name.startsWith('is-')).join(' ');

  draw([root, corner, gauge, { ...play, flags: [], triggers: ['punch'] }, museum, locked]);
  seen.flagClassesAfter = [...element('Play').classList].filter((name) => name.startsWith('is-')).join(' ');
  await new Promise((resolve) => setTimeout(resolve, 400));
  draw([root, corner, gauge, { ...play, flags: [], triggers: ['punch'] }, museum, locked]);
  const punch = element('Play').getAnimations().find((animation) => animation.animationName === 'fixture-punch');
  seen.punchRestartedAt = punch ? punch.currentTime : null;
  seen.lockedPointer = getComputedStyle(element('Locked')).pointerEvents;
  draw([root, corner, gauge, { ...play, flags: [], triggers: ['inactive'] }, museum, locked]);
  seen.triggerClasses = [...element('Play').classList].filter((name) => name.startsWith('on-')).join(' ');
  const steady = [root, corner, gauge, { ...play, flags: [] }, museum];
  draw(steady);
  seen.writesOfARepeat = changesOf(() => draw(steady)).length;
  const textChanges = changesOf(() => draw([root, { ...corner, text: 'LVL 3' }, gauge, { ...play, flags: [] }, museum]));
  seen.writesOfAText = textChanges.length;
  seen.textChanges = textChanges.map((record) => `${record.type} ${record.attributeName ?? ''}`);
  seen.afterRemoval = tree();
  draw([root, gauge, { ...corner, parent: 1, text: 'LVL 3' }]);
  seen.afterMove = tree();
  box.remove();
  style.remove();
  return seen;
}
