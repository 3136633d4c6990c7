// Serves the built page (web/dist) the way a phone should get it: each file as its brotli or
// gzip twin written at build time (whichever the browser accepts), with the type the browser
// needs to compile the .wasm while it streams. This machine only, unless --lan opens it to the
// phones on the same network. `make play` runs it; the browser tests and Lighthouse measure it.
//
//   node serve.mjs [--port N] [--lan]     (port 8080 by default; 0 takes any free port)
import { createServer } from 'node:http';
import { existsSync } from 'node:fs';
import { networkInterfaces } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import sirv from 'sirv';

const DIST = join(dirname(fileURLToPath(import.meta.url)), 'dist');
const LOOPBACK = '127.0.0.1';
const USAGE = 'usage: node serve.mjs [--port N] [--lan]';
/// Types the file-type table of the static server does not know.
const TYPES = { '.data': 'application/octet-stream' };
const A_YEAR = 365 * 24 * 3600;

function fail(message) {
  console.error(`serve.mjs: ${message}\n${USAGE}`);
  process.exit(2);
}

function parsePort(text) {
  const port = Number(text);
  if (text === undefined || !/^\d+$/.test(text) || port > 65535) {
    fail(`--port wants a number from 0 to 65535, not ${JSON.stringify(text ?? '')}`);
  }
  return port;
}

function parseArguments(args) {
  const options = { port: 8080, lan: false };
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') options.port = parsePort(args[++i]);
    else if (args[i] === '--lan') options.lan = true;
    else fail(`unknown argument ${JSON.stringify(args[i])}`);
  }
  return options;
}

/// The built file names carry their content's hash, so a phone may keep them for good; the page
/// itself is asked for again each time, so a new build reaches it.
function cacheControl(path) {
  return path.startsWith('/assets/') ? `public, max-age=${A_YEAR}, immutable` : 'no-cache';
}

function setHeaders(response, path) {
  const type = TYPES[path.slice(path.lastIndexOf('.'))];
  if (type) response.setHeader('Content-Type', type);
  response.setHeader('Cache-Control', cacheControl(path));
}

function networkAddresses() {
  return Object.values(networkInterfaces()).flat()
    // Link-local IPv6 addresses would need the interface named in the URL.
    .filter((entry) => !entry.internal && !(entry.family === 'IPv6' && entry.address.startsWith('fe80:')))
    .map((entry) => (entry.family === 'IPv6' ? `[${entry.address}]` : entry.address));
}

/// One write, so whoever reads it sees every address at once.
function announce(port, lan) {
  const lines = [`Lodestride: http://${LOOPBACK}:${port}/`];
  if (lan) lines.push(...networkAddresses().map((address) => `  on this network: http://${address}:${port}/`));
  console.log(lines.join('\n'));
}

function main() {
  const { port, lan } = parseArguments(process.argv.slice(2));
  if (!existsSync(join(DIST, 'index.html'))) fail(`${DIST} is not built: run "make web" first`);
  const files = sirv(DIST, { brotli: true, gzip: true, etag: true, setHeaders });
  const server = createServer(files);
  server.on('error', (error) => fail(`cannot listen on port ${port}: ${error.message}`));
  // Without a host, node listens on every interface (IPv6 and IPv4).
  const listening = () => announce(server.address().port, lan);
  if (lan) server.listen(port, listening);
  else server.listen(port, LOOPBACK, listening);
}

main();
