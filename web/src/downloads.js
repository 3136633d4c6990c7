// The core's two files, fetched from the moment the page's body begins, long before its big
// script has arrived: a plain script (the build writes it into the page), it fills the loading
// bar with the bytes as they stream in and compiles the .wasm while it streams. The page's
// preload links name the files and their built sizes, and these fetches take the preloaded
// responses instead of asking again. loading.js hands the results to the module code.
(() => {
  const unreadable = (reason) => new Error(`The game could not be loaded: its files could not be read (${reason}).`);
  const preload = (ending) => document.querySelector(`link[rel="preload"][href$="${ending}"]`);
  const wasmLink = preload('.wasm');
  const dataLink = preload('.data');

  /// The bar: what has arrived of both files against what the build said they weigh (the wire
  /// carries fewer bytes, compressed; the page sees these).
  const bar = document.getElementById('loading-bar');
  const total = Number(wasmLink?.dataset.bytes || 0) + Number(dataLink?.dataset.bytes || 0);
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

  /// The body of the file `link` names, each chunk counted as it arrives.
  const stream = async (link, what) => {
    if (!link) throw unreadable(`the page names no ${what}`);
    let response;
    try {
      response = await fetch(link.href);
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
    const body = await stream(wasmLink, 'the .wasm');
    // Typed here: compiling while streaming wants application/wasm, whatever the server said.
    try {
      return await WebAssembly.compileStreaming(new Response(body, { headers: { 'Content-Type': 'application/wasm' } }));
    } catch (error) {
      throw unreadable(`the .wasm: ${error.message}`);
    }
  };
  const read = async () => new Response(await stream(dataLink, 'the packed content')).arrayBuffer();

  const downloads = { module: compile(), data: read() };
  // A failure is reported once the page's script takes these up; until then it is no stray error.
  for (const promise of Object.values(downloads)) promise.catch(() => {});
  window.lodestrideDownloads = downloads;
})();
