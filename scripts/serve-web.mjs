// Serves the browser build on this machine only (127.0.0.1): build-web/ at /, and the
// automation scripts of tests/scenes/scripts/ at /scripts/ (for ?headless&script=scripts/...).
// Usage: node scripts/serve-web.mjs [PORT] (0 picks a free one). Prints the address to open.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const roots = [
  ['/scripts/', path.join(repo, 'tests/scenes/scripts')],
  ['/', path.join(repo, process.env.SALON_WEB_DIR || 'build-web')],
];
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png',
};

// The file a request names, or null: only files under one of the roots, never above them.
export function resolveRequest(urlPath) {
  let p;
  try {
    p = decodeURIComponent(urlPath.split('?')[0]);
  } catch {
    return null;
  }
  if (p.includes('\0')) return null;
  for (const [prefix, dir] of roots) {
    if (!p.startsWith(prefix)) continue;
    const rel = p.slice(prefix.length) || 'index.html';
    const file = path.resolve(dir, rel);
    if (file !== dir && !file.startsWith(dir + path.sep)) return null;
    return file;
  }
  return null;
}

export function serve(port = 0, host = '127.0.0.1') {
  const server = http.createServer((req, res) => {
    const file = req.method === 'GET' || req.method === 'HEAD' ? resolveRequest(req.url) : null;
    fs.stat(file || '', (err, st) => {
      if (!file || err || !st.isFile()) {
        res.writeHead(file ? 404 : 400, {'Content-Type': 'text/plain'});
        res.end(file ? 'not found\n' : 'bad request\n');
        return;
      }
      res.writeHead(200, {
        'Content-Type': types[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') return res.end();
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const port = Number(process.argv[2] ?? 8025);
  const server = await serve(Number.isInteger(port) && port >= 0 ? port : 8025);
  const {port: bound} = server.address();
  console.log(`Spotlight Salon in a browser: open http://127.0.0.1:${bound}/ (Ctrl-C stops)`);
}
