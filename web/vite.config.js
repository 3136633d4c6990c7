// The page is plain static files: the core's glue, .wasm and packed content (.data) are imported
// from src/wasm/, which `make web` fills, and the build hashes them like any other asset, so a
// phone never pairs a new core with old content from its cache.
// What a phone on a slow network needs first comes first: the page names the core's files in
// preload links at its top, carries its own script and style and the downloads' starter inline
// (no round trip waits for them), and every file gets brotli and gzip twins that serve.mjs hands
// out.
import { defineConfig, transformWithEsbuild } from 'vite';
import { compression, defineAlgorithm } from 'vite-plugin-compression2';
import { readFileSync, statSync } from 'node:fs';
import { constants } from 'node:zlib';

const WASM_DIR = new URL('./src/wasm/', import.meta.url);
const CORE = { wasm: 'lodestride.wasm', data: 'lodestride.data', glue: 'lodestride.mjs' };
const DOWNLOADS = new URL('./src/downloads.js', import.meta.url);

/// The built file whose source was `name` in src/wasm/.
function builtFrom(bundle, name) {
  const built = Object.values(bundle).find((file) => (file.type === 'asset'
    ? (file.originalFileNames || []).some((source) => source.endsWith(`wasm/${name}`))
    : (file.facadeModuleId || '').endsWith(`wasm/${name}`)));
  if (!built) throw new Error(`the build has no file made from src/wasm/${name}`);
  return built;
}

const preloadLinks = ({ wasm, data, glue }) => [
  `<link rel="preload" href="${wasm.href}" as="fetch" type="application/wasm" crossorigin data-bytes="${wasm.bytes}">`,
  `<link rel="preload" href="${data.href}" as="fetch" crossorigin data-bytes="${data.bytes}">`,
  `<link rel="modulepreload" href="${glue.href}">`,
];

/// Preload links for the core's .wasm, .data and glue right after the page's charset, so they are
/// among its first bytes, with the built names and sizes downloads.js reads. The `crossorigin`
/// matches the mode of its fetches, which then take the preloaded responses.
function preloadCore() {
  let base = './';
  let building = false;
  const place = (config) => {
    base = config.base;
    building = config.command === 'build';
  };
  const fromBundle = (bundle, name) => {
    const file = builtFrom(bundle, name);
    return { href: base + file.fileName, bytes: file.type === 'asset' ? file.source.length : file.code.length };
  };
  const fromSources = (name) => ({ href: `/src/wasm/${name}`, bytes: statSync(new URL(name, WASM_DIR)).size });
  return {
    name: 'lodestride-preload-core',
    configResolved: place,
    // The glue asks for the .wasm by URL, so the build carries it; the .data it names only by a
    // name of its own, so the build is told of it here.
    buildStart() {
      if (!building) return;
      this.emitFile({ type: 'asset', name: CORE.data, originalFileName: `src/wasm/${CORE.data}`,
        source: readFileSync(new URL(CORE.data, WASM_DIR)) });
    },
    transformIndexHtml: {
      order: 'post',
      handler(html, { bundle }) {
        const find = building ? (name) => fromBundle(bundle, name) : fromSources;
        const links = preloadLinks({ wasm: find(CORE.wasm), data: find(CORE.data), glue: find(CORE.glue) });
        const charset = /<meta charset="utf-8" \/>\n/;
        if (!charset.test(html)) throw new Error('index.html has no <meta charset="utf-8" /> line to put the preloads after');
        return html.replace(charset, (line) => `${line}${links.map((link) => `    ${link}\n`).join('')}`);
      },
    },
  };
}

/// JavaScript as the text of an inline <script>: nothing in it may end the element early.
const inlineScript = (code) => code.replace(/<\/script/gi, '<\\/script').replace(/<!--/g, '<\\!--');

/// downloads.js written into the page, minified, where index.html names it: it runs as soon as
/// the parser reaches it, while the rest of the page is still arriving.
function inlineDownloads() {
  return {
    name: 'lodestride-inline-downloads',
    apply: 'build',
    transformIndexHtml: {
      order: 'pre',
      async handler(html) {
        const tag = '<script src="./src/downloads.js"></script>';
        if (!html.includes(tag)) throw new Error(`index.html has no ${tag}`);
        const { code } = await transformWithEsbuild(readFileSync(DOWNLOADS, 'utf8'), DOWNLOADS.pathname,
          { minify: true, target: 'es2020' });
        return html.replace(tag, () => `<script>${inlineScript(code.trim())}</script>`);
      },
    },
  };
}

/// The page's own script and style written into the page: they come with its first response,
/// so the core's downloads start while they are still arriving instead of a round trip later.
/// The script goes last in the page, after the loading screen that paints before it.
function inlineEntry() {
  return {
    name: 'lodestride-inline-entry',
    apply: 'build',
    // Beside the page, so the script's relative URLs (chunks, assets) still hold once inlined.
    config: () => ({ build: { rollupOptions: { output: { entryFileNames: '[name]-[hash].js' } } } }),
    generateBundle: {
      order: 'post',
      handler(options, bundle) {
        const page = bundle['index.html'];
        const entry = Object.values(bundle).find((file) => file.type === 'chunk' && file.isEntry);
        const importer = Object.values(bundle).find((file) => file.type === 'chunk'
          && [...file.imports, ...file.dynamicImports].includes(entry.fileName));
        if (importer) throw new Error(`${importer.fileName} imports the page's script, which cannot then be inlined`);
        let html = String(page.source);
        const script = new RegExp(`<script type="module" crossorigin src="[^"]*${entry.fileName}"></script>\\s*`);
        if (!script.test(html)) throw new Error(`the page does not load ${entry.fileName}`);
        html = html.replace(script, '');
        for (const name of entry.viteMetadata.importedCss) {
          const link = new RegExp(`<link rel="stylesheet" crossorigin href="[^"]*${name}">`);
          html = html.replace(link, () => `<style>${bundle[name].source}</style>`);
          delete bundle[name];
        }
        const code = inlineScript(entry.code);
        page.source = html.replace('</body>', () => `<script type="module">${code}</script>\n  </body>`);
        delete bundle[entry.fileName];
      },
    },
  };
}

const compressed = compression({
  include: /\.(html|js|css|wasm|data)$/,
  algorithms: [
    defineAlgorithm('brotliCompress', { params: { [constants.BROTLI_PARAM_QUALITY]: 11 } }),
    defineAlgorithm('gzip', { level: 9 }),
  ],
  logLevel: 'silent',
});

export default defineConfig({
  base: './',
  build: { target: 'es2020', chunkSizeWarningLimit: 2048 },
  plugins: [preloadCore(), inlineDownloads(), inlineEntry(), compressed],
  server: { port: Number(process.env.PORT || 8080), strictPort: true },
  preview: { port: Number(process.env.PORT || 8080), strictPort: true },
});
