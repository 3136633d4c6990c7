// The page is plain static files: the core's glue, .wasm and packed content (.data) are imported
// from src/wasm/, which `make web` fills, and the build hashes them like any other asset, so a
// phone never pairs a new core with old content from its cache.
import { defineConfig } from 'vite';

export default defineConfig({
  base: './',
  build: { target: 'es2020', chunkSizeWarningLimit: 2048 },
  server: { port: Number(process.env.PORT || 8080), strictPort: true },
  preview: { port: Number(process.env.PORT || 8080), strictPort: true },
});
