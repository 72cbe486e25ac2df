// Serves the web site (make serve): each file compressed as the browser accepts, with the types a
// browser needs to run WebAssembly and install the page. Only GET and HEAD, only files inside the
// site's folder.
//
// usage: node serve.mjs SITE [--host ADDRESS] [--port N] [--log]
//   --host 0.0.0.0 listens on every address, for a phone on the same network (default 127.0.0.1)
//   --port 0 takes any free port; the address printed says which
//   --log prints a line a request: method, path, status, bytes sent, encoding
import {createServer} from 'node:http';
import {existsSync, readFileSync, statSync} from 'node:fs';
import {networkInterfaces} from 'node:os';
import {extname, join, resolve, sep} from 'node:path';

const argv = process.argv.slice(2);
let site = null;
let host = '127.0.0.1';
let port = 8080;
let log = false;
for (let i = 0; i < argv.length; ++i) {
  if (argv[i] === '--host') host = argv[++i];
  else if (argv[i] === '--port') port = Number(argv[++i]);
  else if (argv[i] === '--log') log = true;
  else site = resolve(argv[i]);
}
if (!site || !host || !Number.isInteger(port)) {
  console.error('usage: node serve.mjs SITE [--host ADDRESS] [--port N] [--log]');
  process.exit(2);
}

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
  '.css': 'text/css',
};

function fileFor(pathname) {
  let path;
  try {
    path = decodeURIComponent(pathname);
  } catch {
    return null;
  }
  let file = resolve(site, '.' + sep + path);
  if (file !== site && !file.startsWith(site + sep)) return null;
  if (existsSync(file) && statSync(file).isDirectory()) file = join(file, 'index.html');
  return existsSync(file) && statSync(file).isFile() ? file : null;
}

const server = createServer((request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, {Allow: 'GET, HEAD'}).end();
    return;
  }
  const file = fileFor(new URL(request.url, 'http://localhost').pathname);
  if (!file) {
    response.writeHead(404, {'Content-Type': 'text/plain'}).end('not found\n');
    return;
  }
  const accepts = String(request.headers['accept-encoding'] || '');
  const stat = statSync(file);
  const tag = `W/"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}"`;
  const headers = {
    'Content-Type': types[extname(file)] || 'application/octet-stream',
    // The browser asks each time whether a file changed; an unchanged one costs a short answer.
    'Cache-Control': 'no-cache',
    'ETag': tag,
    'Vary': 'Accept-Encoding',
  };
  const path = new URL(request.url, 'http://localhost').pathname;
  if (request.headers['if-none-match'] === tag) {
    response.writeHead(304, headers).end();
    if (log) console.log(`${request.method} ${path} 304 0`);
    return;
  }
  let body = file;
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (new RegExp(`\\b${encoding}\\b`).test(accepts) && existsSync(file + suffix)) {
      body = file + suffix;
      headers['Content-Encoding'] = encoding;
      break;
    }
  }
  const bytes = readFileSync(body);
  headers['Content-Length'] = bytes.length;
  response.writeHead(200, headers);
  response.end(request.method === 'HEAD' ? undefined : bytes);
  if (log) console.log(`${request.method} ${path} 200 ${bytes.length} ${headers['Content-Encoding'] || 'identity'}`);
});

server.on('error', (error) => {
  console.error(`serve: ${error.message}`);
  process.exit(1);
});
server.listen(port, host, () => {
  const actual = server.address().port;
  const addresses = host === '0.0.0.0' || host === '::'
    ? Object.values(networkInterfaces()).flat().filter((a) => a && a.family === 'IPv4').map((a) => a.address)
    : [host];
  for (const address of addresses) console.log(`Tilefall is served at http://${address}:${actual}/`);
});
