// The web build in a real headless Chromium posing as a touch phone (portrait, touch, pixel ratio
// 3): the page loads and shows the menu, a tap starts play and a drag runs; a won level is still
// saved after a reload within a second; the game starts offline; Back closes the shop; a hidden
// tab pauses the game; and a browser without WebGL 2 or without storage gets a clear message.
//
// Run by CTest (Web.*) with: SITE (build-web/site), PNG_DIFF (the desktop build's png_diff),
// WORK (a folder for screenshots), SCRIPT (tests/scripts/screens.txt), CHROMIUM (optional).
import assert from 'node:assert/strict';
import {execFileSync, spawn} from 'node:child_process';
import {cpSync, mkdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {fileURLToPath} from 'node:url';

import puppeteer from 'puppeteer-core';

const here = fileURLToPath(new URL('.', import.meta.url));
const {SITE, PNG_DIFF, WORK, SCRIPT} = process.env;
for (const [name, value] of Object.entries({SITE, PNG_DIFF, WORK, SCRIPT}))
  if (!value) throw new Error(`${name} is not set (CTest sets it)`);
const CHROMIUM = process.env.CHROMIUM || 'chromium';

const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
// The scripted run's window: the desktop's 540x960, so the script's points are the same.
const SCRIPTED = {width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true};
const USER_AGENT = 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
                   'Chrome/156.0.0.0 Mobile Safari/537.36';

let server;
let origin;
let browser;

function chromiumPath() {
  if (CHROMIUM.includes('/')) return CHROMIUM;
  return execFileSync('sh', ['-c', `command -v ${CHROMIUM}`], {encoding: 'utf8'}).trim();
}

// Serves `site` with the game's own server; on `port` 0 it takes a free port.
async function serve(site, port) {
  server?.kill();
  server = spawn(process.execPath, [join(here, '../../app/web/serve.mjs'), site, '--port', String(port)],
                 {stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    server.stdout.on('data', (chunk) => {
      const match = /(http:\/\/[^/\s]+)\//.exec(String(chunk));
      if (match) resolve(match[1]);
    });
    server.on('exit', (code) => reject(new Error(`the server exited with ${code}`)));
  });
}

before(async () => {
  rmSync(WORK, {recursive: true, force: true});
  mkdirSync(WORK, {recursive: true});
  origin = await serve(SITE, 0);
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({executablePath: chromiumPath(), headless: true, args});
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// A page in a fresh browser profile (its own storage), as `device`, with the page's console kept.
async function openPhone(device = PHONE, context = null) {
  context = context || await browser.createBrowserContext();
  const page = await context.newPage();
  await page.emulate({viewport: device, userAgent: USER_AGENT});
  const lines = [];
  page.on('console', (message) => {
    lines.push(message.text());
    if (process.env.SHOW_CONSOLE) console.log('# console: ' + message.text());
  });
  page.on('pageerror', (error) => {
    lines.push('pageerror: ' + error.message);
    if (process.env.SHOW_CONSOLE) console.log('# pageerror: ' + error.message);
  });
  return {context, page, lines};
}

function waitForLine(lines, pattern, timeout = 60000) {
  const started = Date.now();
  return new Promise((resolve, reject) => {
    const poll = () => {
      const line = lines.find((l) => pattern.test(l));
      if (line) return resolve(line);
      if (Date.now() - started > timeout)
        return reject(new Error(`no console line ${pattern} in ${timeout} ms; the console said:\n` +
                                lines.slice(-30).join('\n')));
      setTimeout(poll, 50);
    };
    poll();
  });
}

async function waitForScene(page, name, timeout = 90000) {
  await page.waitForFunction((n) => document.body.dataset.scene === n, {timeout}, name);
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function pngDiff(...args) {
  try {
    return execFileSync(PNG_DIFF, args.map(String), {encoding: 'utf8'});
  } catch (error) {
    assert.fail(`png_diff ${args.join(' ')}: ${error.stdout || error.message}`);
  }
}

async function shot(page, name) {
  const file = join(WORK, name + '.png');
  await page.screenshot({path: file});
  return file;
}

// The save as the browser keeps it: the rows of prefs.sqlite3 in IndexedDB, read with sqlite3.
async function storedSave(page, name) {
  const bytes = await page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('tilefall');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const get = request.result.transaction('folders').objectStore('folders').getAll();
      get.onsuccess = () => {
        const folder = get.result.find((f) => f.files && f.files['prefs.sqlite3']);
        resolve(folder ? Array.from(folder.files['prefs.sqlite3']) : null);
      };
      get.onerror = () => reject(get.error);
    };
  }));
  assert.ok(bytes, 'the browser holds no saved game');
  const file = join(WORK, name + '.sqlite3');
  writeFileSync(file, Buffer.from(bytes));
  const rows = execFileSync('sqlite3', ['-batch', '-readonly', file, 'SELECT key, value FROM prefs'],
                            {encoding: 'utf8'});
  return Object.fromEntries(rows.trim().split('\n').map((row) => row.split('|')));
}

// Waits until the game clock has run `seconds` more: on a slow machine the game runs slower than
// the wall clock, and the waits with it.
async function playFor(page, seconds) {
  const from = await page.evaluate(() => TilefallWeb.clock().seconds);
  await page.waitForFunction((s) => TilefallWeb.clock().seconds >= s, {timeout: 120000, polling: 'raf'},
                             from + seconds);
}

test('the page plays on a touch phone: menu, Back leaves the shop, tap to play, drag to run', async () => {
  const {context, page, lines} = await openPhone();
  // The game's whole log (the win, pause and resume lines); the device's vibrations.
  await page.evaluateOnNewDocument(() => {
    window.Module = {arguments: ['--verbose']};
    window.vibrations = [];
    navigator.vibrate = (ms) => window.vibrations.push(ms) > 0;
  });
  await page.goto(origin + '/');
  await waitForScene(page, 'Gameplay');
  const layout = () => page.evaluate(() => ({
    canvas: [Module.canvas.width, Module.canvas.height],
    css: [Module.canvas.clientWidth, Module.canvas.clientHeight],
    scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
    loading: document.getElementById('loading').hidden,
  }));
  const portrait = await layout();
  assert.deepEqual(portrait.css, [390, 844], 'the canvas fills the portrait screen');
  // The phone's 3x is capped at 2x for the frame budget.
  assert.ok(Math.abs(portrait.canvas[0] - 780) <= 1 && Math.abs(portrait.canvas[1] - 1688) <= 1,
            `${portrait.canvas}`);
  assert.equal(portrait.scrolls, false, 'the page does not scroll');
  assert.equal(portrait.loading, true, 'the loading bar is gone');

  await playFor(page, 1);
  const menu = await shot(page, 'menu');
  pngDiff('check', menu, 1170, 2532, 200);

  // Turned sideways the game keeps to a portrait column and draws it at the new size; turned back,
  // it fills the screen again.
  await page.setViewport({...PHONE, width: 844, height: 390});
  await playFor(page, 0.5);
  const sideways = await layout();
  assert.deepEqual(sideways.css, [219, 390]);
  assert.ok(Math.abs(sideways.canvas[0] - 438) <= 1 && Math.abs(sideways.canvas[1] - 780) <= 1, `${sideways.canvas}`);
  await page.setViewport(PHONE);
  await playFor(page, 0.5);
  assert.deepEqual((await layout()).canvas, portrait.canvas);

  // The ad strip at the bottom shows only while the phone is online.
  await playFor(page, 1);
  const online = await shot(page, 'menu-online');
  await page.setOfflineMode(true);
  await playFor(page, 0.5);
  const offline = await shot(page, 'menu-offline');
  pngDiff('differ', online, offline, 0.5, 0, 0.94, 1, 1);
  await page.setOfflineMode(false);
  await playFor(page, 0.5);

  // The shop (its button buzzes the phone) and Back, the browser's back gesture, out of it.
  await page.touchscreen.tap(51, 189);
  await playFor(page, 1.5);
  const shop = await shot(page, 'shop');
  pngDiff('differ', menu, shop, 0.3);
  assert.equal(await page.evaluate(() => Module.SDL2?.audioContext?.state), 'running', 'the first tap starts sound');
  assert.ok((await page.evaluate(() => window.vibrations)).length > 0, 'the button buzzed');
  await page.evaluate(() => history.back());
  await playFor(page, 1.5);
  const back = await shot(page, 'back');
  pngDiff('differ', shop, back, 0.3);
  assert.equal(page.url(), origin + '/', 'Back stays in the game');

  // Tap to play: the round starts. Then a drag up runs onto the tutorial's target, one tile up the
  // screen, and wins the level.
  await page.touchscreen.tap(195, 615);
  await playFor(page, 1.5);
  const play = await shot(page, 'play');
  pngDiff('check', play, 1170, 2532, 200);
  // The caption and the tap prompt give way to the round.
  pngDiff('differ', menu, play, 0.1);
  pngDiff('differ', menu, play, 0.15, 0.1, 0.7, 0.9, 0.9);
  assert.ok(!lines.includes('WIN'));
  await page.touchscreen.touchStart(195, 660);
  for (let y = 650; y >= 600; y -= 10) {
    await page.touchscreen.touchMove(195, y);
    await playFor(page, 0.06);
  }
  await playFor(page, 0.4);
  await page.touchscreen.touchEnd();
  await waitForLine(lines, /^WIN$/, 60000);
  await shot(page, 'won');

  // Another tab in front hides this one: its frames stop, its sound stops at once, and the game
  // hears it went to the background; in front again, all go on.
  const other = await context.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden && Module.SDL2.audioContext.state === 'suspended',
                             {timeout: 10000});
  await page.bringToFront();
  await waitForLine(lines, /^Resumed$/);
  assert.ok(lines.includes('Paused: the window is in the background'), 'the game paused');
  await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', {timeout: 10000});
  assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
});

test('on a desktop browser the mouse and the keys play', async () => {
  const {context, page, lines} = await openPhone({width: 1280, height: 800, deviceScaleFactor: 1});
  await page.goto(origin + '/');
  await waitForScene(page, 'Gameplay');
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height};
  });
  assert.deepEqual([box.width, box.height], [450, 800], 'a phone-shaped column in the middle');
  await playFor(page, 1);
  const menu = await shot(page, 'desktop-menu');
  // The shop button, clicked; Escape leaves the shop.
  await page.mouse.click(box.x + box.width * 0.13, box.y + box.height * 0.224);
  await playFor(page, 1.5);
  const shop = await shot(page, 'desktop-shop');
  pngDiff('differ', menu, shop, 0.3);
  await page.keyboard.press('Escape');
  await playFor(page, 1.5);
  pngDiff('differ', shop, await shot(page, 'desktop-back'), 0.3);
  // Space taps to play.
  await page.keyboard.press('Space');
  await playFor(page, 1.5);
  pngDiff('differ', menu, await shot(page, 'desktop-play'), 0.15, 0.1, 0.7, 0.9, 0.9);
  assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
});

// Each load of the tab in turn runs as one entry says: the program's flags and an input script
// (as the desktop's --script, read from the page's file system); null for the player's page.
async function loadsOfTab(page, loads) {
  await page.evaluateOnNewDocument((loads) => {
    const load = Number(sessionStorage.getItem('load') || 0);
    sessionStorage.setItem('load', String(load + 1));
    const run = loads[load];
    if (!run) return;
    window.Module = {
      arguments: run.script ? ['--script', '/input/run.script', ...run.args] : run.args,
      preRun: [() => {
        if (!run.script) return;
        Module.FS.mkdirTree('/input');
        Module.FS.writeFile('/input/run.script', run.script);
      }],
    };
  }, loads);
}

// A scripted run steps one tick a frame, so its pictures are taken at game-clock times, as the
// desktop's --screenshot does.
async function shotAt(page, seconds, name) {
  await page.waitForFunction((s) => window.TilefallWeb?.clock().seconds >= s, {timeout: 120000, polling: 'raf'},
                             seconds)
      .catch(async (error) => {
        const clock = await page.evaluate(() => window.TilefallWeb?.clock());
        throw new Error(`${error.message} waiting for ${seconds} s of game time (clock ${JSON.stringify(clock)})`);
      });
  return shot(page, name);
}

test('a won level is still saved after a reload within a second, and the game starts offline', async () => {
  const {context, page, lines} = await openPhone(SCRIPTED);
  await loadsOfTab(page, [
    // The screens run's input: the tutorial is won at about 10.5 s of game time.
    {args: ['--verbose'], script: readFileSync(SCRIPT, 'utf8')},
    null,
    // The desktop smoke test's input on level 2: a tap; the countdown runs from about 10.5 s.
    {args: [], script: '4.5 press 270 700\n4.6 release 270 700\n'},
  ]);
  await page.goto(origin + '/');
  await waitForScene(page, 'Gameplay');
  await waitForLine(lines, /^WIN$/, 180000);
  // The win screen comes up about 3 s later and saves the next level and the coins; the tab is
  // reloaded a quarter of a second after that.
  const atWin = await page.evaluate(() => TilefallWeb.copies().asked);
  const saved = await page.waitForFunction((n) => {
    const copies = TilefallWeb.copies();
    return copies.asked > n && copies;
  }, {timeout: 60000, polling: 10}, atWin).then((handle) => handle.jsonValue());
  await pause(250);
  const storedAt = await page.evaluate(() => TilefallWeb.copies().storedAt);
  assert.ok(storedAt > saved.askedAt, 'the save reached the browser\'s storage before the reload');
  console.log(`# the win was in the browser's storage ${(storedAt - saved.askedAt).toFixed(1)} ms after the game ` +
              'saved it (or sooner: later saves came in between)');
  await page.reload();
  await waitForScene(page, 'Gameplay');
  const reloaded = await storedSave(page, 'after-reload');
  assert.equal(reloaded['NAME-GAME'], '2', 'the next level is kept');
  assert.ok(Number(reloaded['COIN']) > 0, `the level's coins are kept (${reloaded['COIN']})`);
  assert.equal(reloaded['SKINCURRENT'], 'stickman');

  // Offline: once the offline copy is in place, the page starts from it without a network.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  const fromNetwork = [];
  page.on('response', (response) => {
    if (!response.fromServiceWorker() && !response.url().startsWith('data:')) fromNetwork.push(response.url());
  });
  lines.length = 0;
  await page.reload();
  // And plays: level 2's menu, a tap, and its countdown, checked as the desktop's smoke test does.
  const menu = await shotAt(page, 4, 'offline-menu');
  const countdown = await shotAt(page, 12.5, 'offline-countdown');
  assert.deepEqual(fromNetwork, [], 'every file came from the offline copy');
  assert.equal((await storedSave(page, 'offline'))['NAME-GAME'], '2');
  pngDiff('check', menu, 540, 960, 200);
  pngDiff('check', countdown, 540, 960, 200);
  pngDiff('differ', menu, countdown, 0.15, 0.72, 0.03, 0.98, 0.27);
  pngDiff('differ', menu, countdown, 0.2);
  assert.deepEqual(lines.filter((l) => /pageerror|could not be loaded/.test(l)), []);
  await context.close();
});

test('a new build replaces the offline copy of the old one', async () => {
  // The next build: the same site with another version, from the same address.
  const next = join(WORK, 'next-site');
  cpSync(SITE, next, {recursive: true});
  for (const copy of ['sw.js.gz', 'sw.js.br']) rmSync(join(next, copy), {force: true});
  const worker = readFileSync(join(next, 'sw.js'), 'utf8');
  const version = /"version":"(\w+)"/.exec(worker)[1];
  writeFileSync(join(next, 'sw.js'), worker.replace(`"version":"${version}"`, '"version":"next"'));

  const {context, page, lines} = await openPhone();
  await page.goto(origin + '/');
  await waitForScene(page, 'Gameplay');
  await page.evaluate(() => navigator.serviceWorker.ready);
  assert.deepEqual(await page.evaluate(() => caches.keys()), [`tilefall-${version}`]);
  const port = new URL(origin).port;
  try {
    await serve(next, port);
    await page.reload();
    await waitForScene(page, 'Gameplay');
    await page.waitForFunction(async () => (await caches.keys()).join() === 'tilefall-next', {timeout: 30000});
  } finally {
    await serve(SITE, port);
  }
  assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
});

test('a browser that refuses storage, or runs out of it, lets the game play on', async () => {
  // Refused (as in some private windows): the game plays, with progress for this tab only.
  {
    const {context, page, lines} = await openPhone();
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', {
        get() { throw new DOMException('The user denied permission to access the database.', 'SecurityError'); },
      });
    });
    await page.goto(origin + '/');
    await waitForScene(page, 'Gameplay');
    await waitForLine(lines, /gives the game no storage/);
    assert.match(await page.$eval('#notice', (e) => e.textContent), /no storage/, 'the page says so');
    assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
    await context.close();
  }
  // Full: the first visit saves a fresh game; on the next, every write fails. The game goes on,
  // and the save of the first visit is still there afterwards.
  {
    const {context, page, lines} = await openPhone();
    await page.goto(origin + '/');
    await waitForScene(page, 'Gameplay');
    await page.waitForFunction(() => TilefallWeb.copies().stored > 0);
    const first = await storedSave(page, 'before-full');
    await page.evaluateOnNewDocument(() => {
      if (sessionStorage.getItem('full')) return;
      sessionStorage.setItem('full', '1');
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await page.reload();
    await waitForScene(page, 'Gameplay');
    await waitForLine(lines, /could not be saved in the browser/);
    await page.touchscreen.tap(195, 615);
    await pause(2000);
    assert.equal(await page.evaluate(() => document.body.dataset.scene), 'Gameplay', 'the game plays on');
    assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
    await page.reload();
    await waitForScene(page, 'Gameplay');
    // Every start stamps the time it may next show an ad; the rest is the first visit's save.
    const kept = await storedSave(page, 'after-full');
    delete kept.TimeToShowAds;
    delete first.TimeToShowAds;
    assert.deepEqual(kept, first, 'the save before the failed writes is kept');
    await context.close();
  }
});

test('a loading bar fills while the files arrive', async () => {
  const {context, page, lines} = await openPhone();
  const network = await page.createCDPSession();
  await network.send('Network.emulateNetworkConditions',
                     {offline: false, latency: 40, downloadThroughput: 400 * 1024, uploadThroughput: 100 * 1024});
  await page.goto(origin + '/', {waitUntil: 'domcontentloaded'});
  const filled = () => page.evaluate(() => parseFloat(document.querySelector('#bar div').style.width) || 0);
  await page.waitForFunction(() => parseFloat(document.querySelector('#bar div').style.width) > 25,
                             {timeout: 30000, polling: 50});
  const part = await filled();
  await shot(page, 'loading');
  assert.ok(part > 25 && part < 100, `the bar is part way (${part} %)`);
  assert.equal(await page.$eval('#loading', (e) => e.hidden), false);
  await network.send('Network.emulateNetworkConditions',
                     {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
  await waitForScene(page, 'Loading');
  assert.equal(await page.$eval('#loading', (e) => e.hidden), true, 'the game\'s own loading screen takes over');
  assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
});

test('a browser without WebGL 2 is told so', async () => {
  const {context, page, lines} = await openPhone();
  await page.evaluateOnNewDocument(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  await page.goto(origin + '/');
  await page.waitForSelector('#message:not([hidden])', {timeout: 30000});
  assert.match(await page.$eval('#message', (e) => e.textContent), /WebGL 2/);
  assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
  await context.close();
});
