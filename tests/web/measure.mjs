// The web build's figures beside the desktop program's, on this machine in one run (make bench-web):
//   first visit: bytes the server sent until the page played and its offline copy was complete,
//                and what a second visit costs;
//   start: page load to the first frame and to the menu;
//   level 100: frame times (update and render, GL finished) of the same 20 s scripted run with
//              steering, in headless Chromium (software WebGL) and in the desktop program
//              (SDL's offscreen driver), in alternating runs;
//   memory: the tab's processes while level 100 plays, and the desktop program's peak.
// Pin it to cores from outside (taskset): the browser and the desktop program inherit them.
//
// env: SITE (build-web/site), GAME (build/tilefall), RUNS (pairs of level-100 runs, default 3)
import {execFileSync, spawn} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const here = fileURLToPath(new URL('.', import.meta.url));
const {SITE, GAME} = process.env;
const RUNS = Number(process.env.RUNS || 3);
if (!SITE || !GAME) throw new Error('SITE and GAME must be set (make bench-web sets them)');
const work = mkdtempSync(join(tmpdir(), 'tilefall-measure-'));

// Level 100: a tap to play, then the joystick held round the four directions until the end.
const steering = ['4.5 press 270 700', '4.6 release 270 700'];
const keys = ['left', 'up', 'right', 'down'];
for (let t = 6, i = 0; t < 19.5; t += 1.5, ++i)
  steering.push(`${t} keydown ${keys[i % 4]}`, `${(t + 1.4).toFixed(1)} keyup ${keys[i % 4]}`);
const script = steering.join('\n') + '\n';
const scriptFile = join(work, 'level100.script');
writeFileSync(scriptFile, script);
const LEVEL_100 = ['--level', '100', '--fps', '--quit-after', '20', '--script', '/input/run.script'];

const requests = [];
const server = spawn(process.execPath, [join(here, '../../app/web/serve.mjs'), SITE, '--port', '0', '--log']);
const origin = await new Promise((resolve) => {
  server.stdout.on('data', (chunk) => {
    for (const line of String(chunk).split('\n')) {
      const served = /^Tilefall is served at (http:\/\/[^/]+)\//.exec(line);
      if (served) resolve(served[1]);
      const request = /^GET (\S+) (\d+) (\d+)/.exec(line);
      if (request) requests.push({path: request[1], status: Number(request[2]), bytes: Number(request[3])});
    }
  });
});
const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
              '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
              '--disable-quic'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const chromium = execFileSync('sh', ['-c', 'command -v chromium'], {encoding: 'utf8'}).trim();
const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM || chromium, headless: true, args});

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
const mb = (kib) => `${(kib / 1024).toFixed(0)} MB`;

async function open(viewport) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile'});
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  return {context, page, lines};
}

// The largest of the browser's processes of each kind: its id and resident memory, KiB.
function browserMemory() {
  const rows = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,rss=,args='], {encoding: 'utf8'}).trim().split('\n');
  const processes = rows.map((row) => {
    const [, pid, ppid, rss, command] = /^\s*(\d+)\s+(\d+)\s+(\d+)\s+(.*)$/.exec(row);
    return {pid: Number(pid), ppid: Number(ppid), rss: Number(rss), command};
  });
  const ours = new Set([browser.process().pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const p of processes)
      if (!ours.has(p.pid) && ours.has(p.ppid)) {
        ours.add(p.pid);
        grown = true;
      }
  }
  const kinds = {};
  for (const p of processes.filter((p) => ours.has(p.pid))) {
    const kind = /--type=([\w-]+)/.exec(p.command)?.[1] || 'browser';
    if (kind === 'renderer' && !p.command.includes('--renderer-client-id')) continue;
    if (!kinds[kind] || kinds[kind].rss < p.rss) kinds[kind] = {pid: p.pid, rss: p.rss};
  }
  return kinds;
}

// First visit and start-up.
const visit = await open({width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
requests.length = 0;
await visit.page.goto(origin + '/');
await visit.page.waitForFunction(() => document.body.dataset.scene === 'Gameplay', {timeout: 120000, polling: 'raf'});
const menuMs = await visit.page.evaluate(() => performance.now());
const firstFrameMs = await visit.page.evaluate(() => window.tilefallFirstFrameMs);
await visit.page.evaluate(async () => {
  await navigator.serviceWorker.ready;
  for (;;) {
    const names = await caches.keys();
    const cached = names.length ? (await (await caches.open(names[0])).keys()).length : 0;
    if (cached >= 10) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
});
const firstVisit = requests.reduce((sum, r) => sum + r.bytes, 0);
const firstRequests = requests.length;
requests.length = 0;
await visit.page.reload();
await visit.page.waitForFunction(() => document.body.dataset.scene === 'Gameplay', {timeout: 120000});
const secondVisit = requests.reduce((sum, r) => sum + r.bytes, 0);
await visit.context.close();

// Level 100, the browser and the desktop program in turn. Besides the game's own frame figure
// (update and render; in a browser "GL finished" only means handed to the GPU process), the
// displayed frame interval in the browser, and the CPU time of a frame of play from 8 s to 20 s:
// the tab's renderer and GPU processes, the desktop program's (two runs, 20 s less 8 s).
function framesLine(text) {
  const m = /frames (\d+) median_ms ([\d.]+) p99_ms ([\d.]+)/.exec(text);
  return m && {frames: Number(m[1]), median: Number(m[2]), p99: Number(m[3])};
}

const TICKS = 100;  // clock ticks a second of /proc/PID/stat (USER_HZ on Linux)
function cpuSeconds(pids) {
  return pids.reduce((sum, pid) => {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /, '').split(' ');
    return sum + (Number(fields[11]) + Number(fields[12])) / TICKS;
  }, 0);
}

async function webRun() {
  const run = await open({width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
  await run.page.evaluateOnNewDocument((args, script) => {
    window.Module = {
      arguments: args,
      preRun: [() => {
        Module.FS.mkdirTree('/input');
        Module.FS.writeFile('/input/run.script', script);
      }],
    };
  }, LEVEL_100, script);
  await run.page.goto(origin + '/');
  const at = (seconds) => run.page.waitForFunction((s) => window.TilefallWeb?.clock().seconds >= s,
                                                   {timeout: 300000, polling: 'raf'}, seconds);
  await at(8);
  const processes = browserMemory();
  const pids = [processes.renderer.pid, processes['gpu-process'].pid];
  const from = {cpu: cpuSeconds(pids), frames: await run.page.evaluate(() => TilefallWeb.clock().frames)};
  await run.page.evaluate(() => {
    window.intervals = [];
    let last = performance.now();
    const frame = (now) => {
      window.intervals.push(now - last);
      last = now;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
  await at(19.5);
  const to = {cpu: cpuSeconds(pids), frames: await run.page.evaluate(() => TilefallWeb.clock().frames)};
  const memory = browserMemory();
  const heap = await run.page.evaluate(() => ({wasm: Module.HEAP8.byteLength, js: performance.memory?.usedJSHeapSize}));
  const intervals = (await run.page.evaluate(() => window.intervals.slice(1))).sort((a, b) => a - b);
  const started = Date.now();
  let result = null;
  while (!(result = run.lines.map(framesLine).find(Boolean)) && Date.now() - started < 300000)
    await new Promise((resolve) => setTimeout(resolve, 200));
  await run.context.close();
  return {
    ...result, memory, heap,
    shown: {median: intervals[Math.floor(intervals.length / 2)], p99: intervals[Math.floor(intervals.length * 0.99)]},
    cpuPerFrame: (to.cpu - from.cpu) / (to.frames - from.frames) * 1000,
  };
}

async function desktopRun(quitAfter, i) {
  const child = spawn('/usr/bin/time', ['-f', 'maxrss_kb %M cpu_s %U %S', GAME, '--data-dir', join(work, `desktop-${i}`),
                                        '--window', '540x960', '--level', '100', '--fps', '--quit-after', String(quitAfter),
                                        '--script', scriptFile],
                      {env: {...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy'}});
  let text = '';
  child.stdout.on('data', (chunk) => (text += chunk));
  child.stderr.on('data', (chunk) => (text += chunk));
  await new Promise((resolve) => child.on('exit', resolve));
  const cpu = /cpu_s ([\d.]+) ([\d.]+)/.exec(text);
  return {...framesLine(text), maxrss: Number(/maxrss_kb (\d+)/.exec(text)?.[1] || 0),
          cpu: Number(cpu[1]) + Number(cpu[2])};
}

const web = [];
const desktop = [];
for (let i = 0; i < RUNS; ++i) {
  web.push(await webRun());
  const whole = await desktopRun(20, i);
  const start = await desktopRun(8, `${i}-start`);
  desktop.push({...whole, cpuPerFrame: (whole.cpu - start.cpu) / (whole.frames - start.frames) * 1000});
  console.log(`# run ${i + 1}: browser ${web[i].median} ms (shown every ${web[i].shown.median.toFixed(1)} ms, ` +
              `${web[i].cpuPerFrame.toFixed(1)} ms CPU), desktop ${desktop[i].median} ms ` +
              `(${desktop[i].cpuPerFrame.toFixed(1)} ms CPU)`);
}

await browser.close();
server.kill();
rmSync(work, {recursive: true, force: true});

const rows = [
  ['first visit, bytes sent (compressed)', `${kb(firstVisit)} in ${firstRequests} requests`],
  ['second visit, bytes sent', kb(secondVisit)],
  ['page load to first frame (phone, 3x)', `${firstFrameMs.toFixed(0)} ms`],
  ['page load to the menu (phone, 3x)', `${menuMs.toFixed(0)} ms`],
  ['level 100 frame, browser, median per run', web.map((r) => r.median.toFixed(2)).join(' / ') + ' ms'],
  ['level 100 frame, desktop, median per run', desktop.map((r) => r.median.toFixed(2)).join(' / ') + ' ms'],
  ['level 100 frame, browser, p99 per run', web.map((r) => r.p99.toFixed(2)).join(' / ') + ' ms'],
  ['level 100 frame, desktop, p99 per run', desktop.map((r) => r.p99.toFixed(2)).join(' / ') + ' ms'],
  ['level 100, browser, frame shown every (median / p99)', web.map((r) => `${r.shown.median.toFixed(1)} / ` +
                                                                   `${r.shown.p99.toFixed(1)}`).join(', ') + ' ms'],
  ['level 100, CPU time a frame, browser (tab + GPU)', web.map((r) => r.cpuPerFrame.toFixed(1)).join(' / ') + ' ms'],
  ['level 100, CPU time a frame, desktop', desktop.map((r) => r.cpuPerFrame.toFixed(1)).join(' / ') + ' ms'],
  ['level 100, CPU a frame, browser / desktop (medians)', (median(web.map((r) => r.cpuPerFrame)) /
                                                          median(desktop.map((r) => r.cpuPerFrame))).toFixed(2)],
  ['tab memory at level 100: renderer / GPU process', `${mb(median(web.map((r) => r.memory.renderer.rss)))} / ` +
                                                       `${mb(median(web.map((r) => r.memory['gpu-process'].rss)))}`],
  ['tab memory at level 100: wasm heap / JS heap', `${mb(web[0].heap.wasm / 1024)} / ${mb((web[0].heap.js || 0) / 1024)}`],
  ['desktop program, peak memory', mb(median(desktop.map((r) => r.maxrss)))],
];
for (const [what, value] of rows) console.log(`${what.padEnd(50)} ${value}`);
