// The player's first seconds, as the module code sees them: the core's files are on their way
// once the loading screen has painted (downloads.js, run by the page before this code arrived,
// fills the loading bar), the start-up runs in tasks short enough for the page to stay
// responsive, and the loading screen goes once the first game frame is drawn.

/// The compiled .wasm (`module`), the packed content's bytes (`data`) and the loading screen's
/// first paint (`painted`), all promises.
export function downloadCore() {
  const downloads = window.lodestrideDownloads;
  if (!downloads) throw new Error('The game could not be loaded: the page did not start its downloads (downloads.js).');
  return downloads;
}

const channel = typeof MessageChannel === 'function' ? new MessageChannel() : null;
const waiting = [];
if (channel) channel.port1.onmessage = () => waiting.shift()();

/// Lets the page take input and paint before the next piece of start-up runs. A message to
/// itself, not a timer: chained timers wait at least 4 ms each.
export function nextTask() {
  if (globalThis.scheduler?.yield) return globalThis.scheduler.yield();
  if (!channel) return new Promise((resolve) => setTimeout(resolve, 0));
  return new Promise((resolve) => {
    waiting.push(resolve);
    channel.port2.postMessage(null);
  });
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
