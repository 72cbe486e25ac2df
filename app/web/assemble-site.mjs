// Puts the web site together in its folder: the page's files, the program, its data and icons
// (already written there by the build); stamps the site's version and the files' sizes into the
// loader and the offline cache's list; writes a gzip and a brotli copy of each file for the server.
//
// usage: node assemble-site.mjs --page app/web --program DIR --site DIR
import {createHash} from 'node:crypto';
import {copyFileSync, mkdirSync, readdirSync, readFileSync, statSync, unlinkSync, writeFileSync} from 'node:fs';
import {join, relative} from 'node:path';
import {brotliCompressSync, constants, gzipSync} from 'node:zlib';

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
for (const needed of ['page', 'program', 'site']) {
  if (!args[needed]) {
    console.error(`assemble-site: --${needed} is missing`);
    process.exit(2);
  }
}
const site = args.site;
mkdirSync(site, {recursive: true});

for (const file of ['tilefall.js', 'tilefall.wasm']) copyFileSync(join(args.program, file), join(site, file));
const stamped = ['index.html', 'loader.js', 'sw.js', 'manifest.webmanifest'];

function filesIn(folder) {
  return readdirSync(folder, {withFileTypes: true}).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return filesIn(path);
    if (/\.(gz|br)$/.test(entry.name)) {
      unlinkSync(path);
      return [];
    }
    return [relative(site, path)];
  });
}

// The version is the digest of everything the page uses, the page's own sources included.
const digest = createHash('sha256');
const served = filesIn(site).filter((file) => !stamped.includes(file)).sort();
for (const file of served) digest.update(file).update(readFileSync(join(site, file)));
for (const file of stamped) digest.update(file).update(readFileSync(join(args.page, file)));
const version = digest.digest('hex').slice(0, 12);

const sizes = Object.fromEntries(served.map((file) => [file, statSync(join(site, file)).size]));
const stamp = {
  'loader.js': {version, sizes},
  'sw.js': {version, files: ['./', ...stamped, ...served]},
};
for (const file of stamped) {
  let text = readFileSync(join(args.page, file), 'utf8');
  if (stamp[file]) text = text.replace(/\/\*SITE\*\/\s*\{[^\n]*\}/, JSON.stringify(stamp[file]));
  writeFileSync(join(site, file), text);
}

// Compressed copies; the server sends the smallest the browser accepts.
const rows = [];
let sent = 0;
for (const file of [...stamped, ...served]) {
  const raw = readFileSync(join(site, file));
  const gz = gzipSync(raw, {level: 9});
  const br = brotliCompressSync(raw, {params: {[constants.BROTLI_PARAM_QUALITY]: 11}});
  // Pictures are compressed already: a copy that saves little is not worth keeping.
  const worth = (copy) => copy.length < raw.length * 0.9;
  if (worth(gz)) writeFileSync(join(site, file) + '.gz', gz);
  if (worth(br)) writeFileSync(join(site, file) + '.br', br);
  const smallest = Math.min(raw.length, ...[gz, br].filter(worth).map((copy) => copy.length));
  sent += smallest;
  rows.push([file, raw.length, smallest]);
}
const kb = (n) => (n / 1024).toFixed(0).padStart(7) + ' KB';
for (const [file, raw, smallest] of rows) console.log(`${file.padEnd(28)}${kb(raw)}${kb(smallest)}`);
console.log(`${'site ' + version}`.padEnd(28) + kb(rows.reduce((s, r) => s + r[1], 0)) + kb(sent) + ' sent');
