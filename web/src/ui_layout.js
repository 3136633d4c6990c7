// Where a canvas widget goes on the page, from the frame's canvas tree alone. A root canvas
// covers the whole screen and is scaled from its reference size: `matchWidthOrHeight` 0 keeps
// the reference width across the screen, 1 the reference height, and values between blend the
// two (in powers of two), so one layout fits portrait and landscape phones. Inside it every
// widget sits in its parent's rectangle by its anchors (fractions of the parent, 0,0 its bottom
// left), its pivot (the fraction of its own size its position places) and its position and
// size in canvas units, y up: anchors that meet keep the widget's size, anchors apart stretch it.
// Boxes come out CSS-style: left and top from the parent's top left, in canvas units.

export const MIDDLE = [0.5, 0.5];
const REFERENCE = [1080, 1920];

/// Page pixels per canvas unit on a `width` x `height` screen.
export function canvasScale(width, height, [referenceWidth, referenceHeight] = REFERENCE, match = 0.5) {
  const acrossLog = Math.log2(width / referenceWidth);
  const upLog = Math.log2(height / referenceHeight);
  return 2 ** (acrossLog + (upLog - acrossLog) * match);
}

/// A root canvas on a `width` x `height` screen: its scale and its size in canvas units.
export function rootBox(node, width, height) {
  const scale = canvasScale(width, height, node.referenceResolution, node.matchWidthOrHeight ?? 0.5);
  return { left: 0, top: 0, width: width / scale, height: height / scale, scale };
}

/// The box of widget `node` in a parent `parentWidth` x `parentHeight` canvas units large; a size
/// the anchors and size make negative counts as 0.
export function widgetBox(node, parentWidth, parentHeight) {
  const [minX, minY] = node.anchorMin ?? MIDDLE;
  const [maxX, maxY] = node.anchorMax ?? MIDDLE;
  const [pivotX, pivotY] = node.pivot ?? MIDDLE;
  const [x, y] = node.position ?? [0, 0];
  const [sizeX, sizeY] = node.size ?? [0, 0];
  const spanX = (maxX - minX) * parentWidth;
  const spanY = (maxY - minY) * parentHeight;
  const width = Math.max(spanX + sizeX, 0);
  const height = Math.max(spanY + sizeY, 0);
  const left = minX * parentWidth + spanX * pivotX + x - pivotX * width;
  const bottom = minY * parentHeight + spanY * pivotY + y - pivotY * height;
  return { left, top: parentHeight - bottom - height, width, height };
}
