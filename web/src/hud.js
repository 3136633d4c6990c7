// The HUD in HTML, drawn from the frame's canvas tree: every active widget with a text becomes a
// chip (the coin counter, the stack, the pickaxe level), a fill becomes a small gauge and a
// button a real button that clicks back into the core, named by the labels inside it. World
// texts (prices over buildings) are placed over the canvas where their points show.

export class Hud {
  constructor(root, labels, core, view) {
    this.root = root;
    this.labels = labels;
    this.core = core;
    this.view = view;
    this.items = new Map();
    this.worldItems = new Map();
  }

  update(frame) {
    this.updateCanvas(frame.ui);
    this.updateWorld(frame.worldTexts);
  }

  updateCanvas(nodes) {
    const seen = new Set();
    const onButtons = this.buttonTexts(nodes);
    for (const [index, node] of nodes.entries()) {
      if (nodes[node.parent]?.button) continue;
      const text = node.text || onButtons.get(index) || '';
      if (!text && !node.button) continue;
      seen.add(node.id);
      const item = this.itemFor(node);
      if (item.dataset.text !== text) {
        item.dataset.text = text;
        item.firstChild.textContent = text || node.name;
      }
      if (node.button) item.disabled = !node.pressable;
      // Every image has a fill of 1; only a partial one is a gauge worth showing.
      if (node.fill !== undefined) item.lastChild.style.width = node.fill < 1 ? `${Math.round(40 * node.fill)}px` : '0';
    }
    this.removeUnseen(this.items, seen);
  }

  /// The labels inside each button (its children's texts, by the button's index): a button shows
  /// them as its own text, as "Vibration on" shows on the vibration button.
  buttonTexts(nodes) {
    const texts = new Map();
    for (const node of nodes) {
      if (!node.text || !nodes[node.parent]?.button) continue;
      texts.set(node.parent, texts.has(node.parent) ? `${texts.get(node.parent)} ${node.text}` : node.text);
    }
    return texts;
  }

  itemFor(node) {
    let item = this.items.get(node.id);
    if (!item) {
      item = document.createElement(node.button ? 'button' : 'div');
      item.className = `hud-item ${node.name.replace(/[^A-Za-z0-9]/g, '').toLowerCase()}`;
      item.dataset.name = node.name;
      item.append(document.createTextNode(''));
      const fill = document.createElement('span');
      fill.className = 'fill';
      item.append(fill);
      if (node.button) {
        item.style.pointerEvents = 'auto';
        item.addEventListener('click', () => this.core.click(node.id));
      }
      this.root.append(item);
      this.items.set(node.id, item);
    }
    return item;
  }

  updateWorld(texts) {
    const seen = new Set();
    for (const text of texts) {
      const at = this.view.project(text.position);
      if (!at || !text.text) continue;
      seen.add(text.id);
      let item = this.worldItems.get(text.id);
      if (!item) {
        item = document.createElement('div');
        item.className = 'world-label';
        this.labels.append(item);
        this.worldItems.set(text.id, item);
      }
      if (item.textContent !== text.text) item.textContent = text.text;
      item.style.left = `${at[0].toFixed(1)}px`;
      item.style.top = `${at[1].toFixed(1)}px`;
    }
    this.removeUnseen(this.worldItems, seen);
  }

  removeUnseen(items, seen) {
    for (const [id, item] of items) {
      if (!seen.has(id)) {
        item.remove();
        items.delete(id);
      }
    }
  }
}
