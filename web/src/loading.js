// The player's first seconds, as the module code sees them: the core's files are already on their
// way (downloads.js, run by the page before this code arrived, fills the loading bar), the
// start-up runs in tasks short enough for the page to stay responsive, and the loading screen
// goes once the first game frame is drawn.

/// The compiled .wasm (`module`) and the packed content's bytes (`data`), both promises.
export function downloadCore() {
  const downloads = window.lodestrideDownloads;
  if (!downloads) throw new Error('The game could not be loaded: the page did not start its downloads (downloads.js).');
  return downloads;
}

/// Lets the page take input before the next long piece of start-up runs.
export function nextTask() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

/// Waits until the page has painted a frame (the loading screen, the first time).
export function afterPaint() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

let shown = false;

/// Called after every drawn frame: the first one notes when (`firstFrameAt`, ms since the page
/// was asked for, on window.__lodestride) and fades the loading screen out over the game. It
/// fades rather than vanishes at once: a title dropped before its paint was presented would not
/// count as the page's largest paint, and the game's small HUD chips would.
export function showGame() {
  if (shown) return;
  shown = true;
  if (window.__lodestride) window.__lodestride.firstFrameAt = performance.now();
  const loading = document.getElementById('loading');
  loading.addEventListener('transitionend', () => { loading.hidden = true; }, { once: true });
  loading.classList.add('gone');
}
