// The canvas in HTML, drawn from the frame's canvas tree: every active widget is one absolutely
// placed element inside its parent's, named by `data-name`, laid out from its anchors, pivot,
// position and size (ui_layout.js), each root canvas scaled to the screen. A widget's picture is
// its first child (`.ui-image`: the sprite's PNG from the content, tinted by the image's colour,
// a fill below 1 cut from the right so a gauge fills from the left), its text the next
// (`.ui-text`, rich text built as nodes, never as HTML), then its child widgets in their order. A
// button is a real button that clicks back into the core; a canvas group sets the opacity and,
// when it takes no input, `ui-locked`; an animator's true bools are classes `is-<name>`, and each
// fire of a trigger sets `on-<name>` anew (the element's other `on-` classes dropped), which
// restarts its CSS animation. How all of it looks is the content's style sheets' business
// (addStyleSheets); nothing here names a widget. The page is touched only where something
// changed: every value written is kept and compared, and elements come and go only with their
// widgets. World texts (prices over buildings) are placed over the canvas where their points show.
import { rootBox, widgetBox } from './ui_layout.js';
import { richTextNodes } from './rich_text.js';
import { SpriteImages } from './sprite_images.js';

const px = (value) => `${Math.round(value * 100) / 100}px`;
const byte = (channel) => Math.round(Math.min(Math.max(channel, 0), 1) * 255);
const rgb = ([r, g, b]) => `rgb(${byte(r)}, ${byte(g)}, ${byte(b)})`;
const rgba = ([r, g, b, a = 1]) => `rgba(${byte(r)}, ${byte(g)}, ${byte(b)}, ${Math.round(a * 1000) / 1000})`;
/// A parameter name as a class name: anything but letters, digits, '-' and '_' becomes '-'.
const classPart = (name) => name.replace(/[^A-Za-z0-9_-]/g, '-');

/// Adds the content's style sheets to the page, in their order, ahead of the first frame.
export function addStyleSheets(sheets, doc = document) {
  for (const { file, text } of sheets) {
    const style = doc.createElement('style');
    style.dataset.contentFile = file;
    style.textContent = text;
    doc.head.append(style);
  }
}

/// Sets `property` of `element` to `value` unless it was the last value written there ('' takes
/// it away); `written` keeps what was written.
function write(element, written, property, value) {
  if (written.get(property) === value) return;
  written.set(property, value);
  if (value === '') element.style.removeProperty(property);
  else element.style.setProperty(property, value);
}

/// One widget's element and what was last written to it.
class Widget {
  constructor(node, onClick) {
    this.id = node.id;
    this.button = Boolean(node.button);
    this.el = document.createElement(this.button ? 'button' : 'div');
    this.el.className = 'ui-node';
    this.el.dataset.name = node.name;
    if (this.button) {
      this.el.type = 'button';
      this.el.addEventListener('click', () => onClick(this.id));
    }
    this.written = new Map();
    this.classes = new Set(['ui-node']);
    this.flags = '';
    this.image = null;
    this.imageWritten = new Map();
    this.text = null;
    this.textShown = null;
    this.textWritten = new Map();
    this.attributes = new Map();
    /// Its size in canvas units, which its children are laid out in.
    this.width = 0;
    this.height = 0;
    /// The last child element placed in it this frame.
    this.cursor = null;
    this.seen = 0;
  }

  /// The last of its own layers (picture, text), after which its child widgets come.
  lastLayer() {
    return this.text ?? this.image;
  }

  setClass(name, on) {
    if (this.classes.has(name) === on) return;
    if (on) this.classes.add(name);
    else this.classes.delete(name);
    this.el.classList.toggle(name, on);
  }

  setAttribute(name, value) {
    if (this.attributes.get(name) === value) return;
    this.attributes.set(name, value);
    if (value === null) this.el.removeAttribute(name);
    else this.el.setAttribute(name, value);
  }
}

export class Hud {
  constructor(root, labels, core, view) {
    this.root = root;
    this.labels = labels;
    this.core = core;
    this.view = view;
    this.sprites = new SpriteImages(core);
    this.widgets = new Map();
    /// This frame's widgets by node index, and whether text shows at or below each node.
    this.placed = [];
    this.showsText = new Uint8Array(64);
    this.serial = 0;
    this.rootCursor = null;
    this.lastNodes = [];
    /// The frame's canvas serial last drawn.
    this.uiSerial = -1;
    this.worldItems = new Map();
    const { width, height } = root.getBoundingClientRect();
    this.screen = { width, height };
    // A turned phone is laid out again before the page paints, not a frame later.
    new ResizeObserver(([entry]) => {
      const { width: newWidth, height: newHeight } = entry.contentRect;
      if (newWidth === this.screen.width && newHeight === this.screen.height) return;
      this.screen = { width: newWidth, height: newHeight };
      this.updateCanvas(this.lastNodes, false);
    }).observe(root);
  }

  /// The canvas is drawn again only when the frame's tree changed; the world texts follow the
  /// camera every frame.
  update(frame) {
    if (frame.uiSerial !== this.uiSerial) {
      this.uiSerial = frame.uiSerial;
      this.updateCanvas(frame.ui, true);
    }
    this.updateWorld(frame.worldTexts);
  }

  /// Draws the canvas tree `nodes`; `fresh` is false for a new layout of the frame already drawn,
  /// whose triggers have fired once.
  updateCanvas(nodes, fresh) {
    this.lastNodes = nodes;
    const serial = ++this.serial;
    this.rootCursor = null;
    this.placed.length = nodes.length;
    for (let i = 0; i < nodes.length; i++) {
      const node = nodes[i];
      const parent = node.parent >= 0 ? this.placed[node.parent] : null;
      const widget = this.widgetFor(node);
      widget.seen = serial;
      widget.cursor = null;
      this.placed[i] = widget;
      this.place(widget, parent);
      this.layOut(widget, node, parent);
      this.drawImage(widget, node);
      this.drawText(widget, node);
      this.drawStates(widget, node, fresh);
    }
    this.nameButtons(nodes);
    for (const [id, widget] of this.widgets) {
      if (widget.seen === serial) continue;
      widget.el.remove();
      this.widgets.delete(id);
    }
  }

  /// The widget of `node`, made anew when it appears or turns into (or out of) a button.
  widgetFor(node) {
    let widget = this.widgets.get(node.id);
    if (widget && widget.button !== Boolean(node.button)) {
      widget.el.remove();
      widget = null;
    }
    if (!widget) {
      widget = new Widget(node, (id) => this.core.click(id));
      this.widgets.set(node.id, widget);
    }
    if (widget.el.dataset.name !== node.name) widget.el.dataset.name = node.name;
    return widget;
  }

  /// Puts the element right after the one placed before it in the same parent, moving it only
  /// when it is elsewhere.
  place(widget, parent) {
    const container = parent ? parent.el : this.root;
    const after = parent ? (parent.cursor ?? parent.lastLayer()) : this.rootCursor;
    if (widget.el.parentNode !== container || widget.el.previousSibling !== after) {
      container.insertBefore(widget.el, after ? after.nextSibling : container.firstChild);
    }
    if (parent) parent.cursor = widget.el;
    else this.rootCursor = widget.el;
  }

  layOut(widget, node, parent) {
    const { el, written } = widget;
    const box = parent ? widgetBox(node, parent.width, parent.height)
      : rootBox(node, this.screen.width, this.screen.height);
    widget.width = box.width;
    widget.height = box.height;
    write(el, written, 'left', px(box.left));
    write(el, written, 'top', px(box.top));
    write(el, written, 'width', px(box.width));
    write(el, written, 'height', px(box.height));
    if (parent) {
      const [pivotX, pivotY] = node.pivot ?? [0.5, 0.5];
      write(el, written, 'transform-origin', `${pivotX * 100}% ${(1 - pivotY) * 100}%`);
      write(el, written, 'scale', node.scale ? `${node.scale[0]} ${node.scale[1]}` : '');
    } else {
      write(el, written, 'transform-origin', '0 0');
      write(el, written, 'transform', `scale(${box.scale})`);
    }
    write(el, written, 'opacity', node.alpha === undefined ? '' : String(node.alpha));
    widget.setClass('ui-canvas', !parent);
    widget.setClass('ui-locked', node.interactable === false);
    if (widget.button && el.disabled !== !node.pressable) el.disabled = !node.pressable;
  }

  drawImage(widget, node) {
    const shown = node.fill !== undefined;
    widget.setClass('ui-has-image', shown);
    if (!shown) {
      widget.image?.remove();
      widget.image = null;
      widget.imageWritten.clear();
      return;
    }
    if (!widget.image) {
      widget.image = document.createElement('span');
      widget.image.className = 'ui-image';
      widget.el.prepend(widget.image);
    }
    const { image, imageWritten: written } = widget;
    const picture = (node.sprite && this.sprites.url(node.sprite)) || '';
    write(image, written, 'background-image', picture);
    write(image, written, '-webkit-mask-image', picture);
    write(image, written, 'mask-image', picture);
    write(image, written, 'background-color', rgb(node.imageColor ?? [1, 1, 1]));
    write(image, written, 'opacity', String(Math.round((node.imageColor?.[3] ?? 1) * 1000) / 1000));
    write(image, written, 'clip-path', node.fill < 1 ? `inset(0 ${Math.round((1 - node.fill) * 10000) / 100}% 0 0)` : '');
  }

  drawText(widget, node) {
    const shown = node.text !== undefined;
    widget.setClass('ui-has-text', shown);
    if (!shown) {
      widget.text?.remove();
      widget.text = null;
      widget.textShown = null;
      widget.textWritten.clear();
      return;
    }
    if (!widget.text) {
      widget.text = document.createElement('span');
      widget.text.className = 'ui-text';
      widget.text.append(document.createElement('span'));
      widget.el.insertBefore(widget.text, widget.image ? widget.image.nextSibling : widget.el.firstChild);
    }
    if (widget.textShown !== node.text) {
      widget.textShown = node.text;
      widget.text.firstChild.replaceChildren(...richTextNodes(node.text));
    }
    write(widget.text, widget.textWritten, '--label-size', px(node.fontSize ?? 36));
    write(widget.text, widget.textWritten, '--label-color', rgba(node.textColor ?? [1, 1, 1, 1]));
  }

  /// `is-<bool>` for each true bool; each trigger fired since the last frame sets `on-<trigger>`
  /// again, after a style pass without it, so its animation starts over.
  drawStates(widget, node, fresh) {
    const flags = node.flags ? node.flags.join(' ') : '';
    if (flags !== widget.flags) {
      const wanted = new Set((node.flags ?? []).map((flag) => `is-${classPart(flag)}`));
      for (const name of widget.classes) {
        if (name.startsWith('is-') && !wanted.has(name)) widget.setClass(name, false);
      }
      for (const name of wanted) widget.setClass(name, true);
      widget.flags = flags;
    }
    if (!fresh || !node.triggers) return;
    for (const name of widget.classes) {
      if (name.startsWith('on-')) widget.setClass(name, false);
    }
    void widget.el.offsetWidth;
    for (const trigger of node.triggers) widget.setClass(`on-${classPart(trigger)}`, true);
  }

  /// A button with no text of its own or below it is named by its widget's name.
  nameButtons(nodes) {
    if (this.showsText.length < nodes.length) this.showsText = new Uint8Array(2 * nodes.length);
    const showsText = this.showsText;
    showsText.fill(0, 0, nodes.length);
    for (let i = nodes.length - 1; i >= 0; i--) {
      if (nodes[i].text) showsText[i] = 1;
      if (showsText[i] && nodes[i].parent >= 0) showsText[nodes[i].parent] = 1;
    }
    for (let i = 0; i < nodes.length; i++) {
      const widget = this.placed[i];
      if (widget.button) widget.setAttribute('aria-label', showsText[i] ? null : nodes[i].name);
    }
  }

  updateWorld(texts) {
    const seen = new Set();
    for (const text of texts) {
      const at = this.view.project(text.position);
      if (!at || !text.text) continue;
      seen.add(text.id);
      let item = this.worldItems.get(text.id);
      if (!item) {
        const el = document.createElement('div');
        el.className = 'world-label';
        this.labels.append(el);
        item = { el, written: new Map(), text: null };
        this.worldItems.set(text.id, item);
      }
      if (item.text !== text.text) {
        item.text = text.text;
        item.el.textContent = text.text;
      }
      write(item.el, item.written, 'left', `${at[0].toFixed(1)}px`);
      write(item.el, item.written, 'top', `${at[1].toFixed(1)}px`);
    }
    for (const [id, item] of this.worldItems) {
      if (seen.has(id)) continue;
      item.el.remove();
      this.worldItems.delete(id);
    }
  }
}
