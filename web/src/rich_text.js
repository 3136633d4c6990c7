// A label's rich text, as the game writes it, turned into text nodes and styled spans, never
// into HTML: whatever a text holds shows as text. The tags: <b>, <i>, <color=#rrggbb> (also
// #rgb, #rrggbbaa or a colour's name, quoted or not) and <size=N> (canvas units, or N% of the
// label's size), each closed by its </tag> or running to the end. Any other tag, a tag with a
// value it cannot take, or a closing tag nothing opened shows as written.

const TAG = /<(\/?)(b|i|color|size)(?:=([^<>]*))?>/gi;
const COLOUR = /^(?:#(?:[0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})|[a-z]+)$/i;
const SIZE = /^\d+(?:\.\d+)?%?$/;

const unquoted = (value) => value.replace(/^"(.*)"$/, '$1').trim();

/// What an opening tag adds to the open ones, or null when it cannot be taken.
function opened(name, value) {
  if (name === 'b' || name === 'i') return value === undefined ? { name } : null;
  if (value === undefined) return null;
  const plain = unquoted(value);
  if (name === 'color') return COLOUR.test(plain) ? { name, value: plain } : null;
  return SIZE.test(plain) ? { name, value: plain } : null;
}

/// The style the open tags give: bold, italic, the innermost colour and size.
function styleOf(open) {
  const style = { bold: false, italic: false, color: null, size: null };
  for (const tag of open) {
    if (tag.name === 'b') style.bold = true;
    else if (tag.name === 'i') style.italic = true;
    else if (tag.name === 'color') style.color = tag.value;
    else style.size = tag.value;
  }
  return style;
}

const sameStyle = (a, b) => a.bold === b.bold && a.italic === b.italic && a.color === b.color && a.size === b.size;

/// Runs of text in one style each, in order: { text, bold, italic, color, size }.
export function parseRichText(text) {
  const runs = [];
  const open = [];
  const add = (piece) => {
    if (!piece) return;
    const style = styleOf(open);
    const last = runs[runs.length - 1];
    if (last && sameStyle(last, style)) last.text += piece;
    else runs.push({ text: piece, ...style });
  };
  let from = 0;
  for (const match of text.matchAll(TAG)) {
    add(text.slice(from, match.index));
    from = match.index + match[0].length;
    const name = match[2].toLowerCase();
    if (match[1]) {
      let at = open.length - 1;
      while (at >= 0 && open[at].name !== name) at -= 1;
      if (at >= 0 && match[3] === undefined) open.splice(at, 1);
      else add(match[0]);
      continue;
    }
    const tag = opened(name, match[3]);
    if (tag) open.push(tag);
    else add(match[0]);
  }
  add(text.slice(from));
  return runs;
}

/// The nodes that show `text`: a text node for an unstyled run, a span for a styled one.
export function richTextNodes(text, doc = document) {
  return parseRichText(text).map((run) => {
    if (!run.bold && !run.italic && !run.color && !run.size) return doc.createTextNode(run.text);
    const span = doc.createElement('span');
    span.textContent = run.text;
    if (run.bold) span.style.fontWeight = 'bold';
    if (run.italic) span.style.fontStyle = 'italic';
    if (run.color) span.style.color = run.color;
    if (run.size) span.style.fontSize = run.size.endsWith('%') ? `${parseFloat(run.size) / 100}em` : `${run.size}px`;
    return span;
  });
}
