// The core's files, fetched long before the page's big script has run: a plain script (the build
// writes it into the page), it waits for the loading screen's first paint, so the title shows
// before any of the core's bytes compete with it, then starts the .wasm, the packed content and
// the glue at once, fills the loading bar with the bytes as they stream in and compiles the .wasm
// while it streams. The page names the files and their built sizes in its #core-files block.
// loading.js hands the results to the module code.
(() => {
  /// A page opened in the background paints nothing until it is shown; its files come anyway.
  const LATEST_START_MS = 2000;
  const unreadable = (reason) => new Error(`The game could not be loaded: its files could not be read (${reason}).`);
  const named = document.getElementById('core-files');
  const files = named ? JSON.parse(named.textContent) : {};

  /// The bar: what has arrived of both files against what the build said they weigh (the wire
  /// carries fewer bytes, compressed; the page sees these).
  const bar = document.getElementById('loading-bar');
  const total = Number(files.wasm?.bytes || 0) + Number(files.data?.bytes || 0);
  let received = 0;
  let shown = 0;
  const count = (bytes) => {
    received += bytes;
    const percent = Math.min(100, Math.floor((100 * received) / Math.max(total, received)));
    if (percent === shown) return;
    shown = percent;
    bar.setAttribute('aria-valuenow', String(percent));
    bar.style.setProperty('--loaded', String(percent / 100));
  };

  /// Resolves once the browser reports the page's first contentful paint (the loading screen),
  /// or after two animation frames where it reports none, or at the latest LATEST_START_MS on.
  const painted = new Promise((resolve) => {
    if (typeof PerformanceObserver === 'function' && PerformanceObserver.supportedEntryTypes?.includes('paint')) {
      new PerformanceObserver((list, observer) => {
        if (!list.getEntriesByName('first-contentful-paint').length) return;
        observer.disconnect();
        resolve();
      }).observe({ type: 'paint', buffered: true });
    } else {
      requestAnimationFrame(() => requestAnimationFrame(() => resolve()));
    }
    setTimeout(resolve, LATEST_START_MS);
  });

  /// The body of `file`, each chunk counted as it arrives.
  const stream = async (file, what) => {
    if (!file) throw unreadable(`the page names no ${what}`);
    let response;
    try {
      response = await fetch(file.href);
    } catch (error) {
      throw unreadable(`${what}: ${error.message}`);
    }
    if (!response.ok) throw unreadable(`${what}: HTTP ${response.status}`);
    return response.body.pipeThrough(new TransformStream({
      transform(chunk, out) {
        count(chunk.byteLength);
        out.enqueue(chunk);
      },
    }));
  };

  const compile = async () => {
    const body = await stream(files.wasm, 'the .wasm');
    // Typed here: compiling while streaming wants application/wasm, whatever the server said.
    try {
      return await WebAssembly.compileStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }));
    } catch (error) {
      throw unreadable(`the .wasm: ${error.message}`);
    }
  };
  const read = async () => new Response(await stream(files.data, 'the packed content')).arrayBuffer();
  /// The glue comes as a module preload, which the page's own import of it then takes.
  const preloadGlue = () => {
    if (!files.glue) return;
    const link = document.createElement('link');
    link.rel = 'modulepreload';
    link.href = files.glue.href;
    document.head.append(link);
  };

  // All three go out as soon as the paint is reported, before anything else waiting for it runs.
  painted.then(preloadGlue);
  const downloads = { painted, module: painted.then(compile), data: painted.then(read) };
  // A failure is reported once the page's script takes these up; until then it is no stray error.
  for (const promise of [downloads.module, downloads.data]) promise.catch(() => {});
  window.lodestrideDownloads = downloads;
})();
