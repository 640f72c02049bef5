// The page's budgets, printed for the record: what a player downloads
// (checked: it is a fixed number of bytes), and the start-up and the pace,
// measured beside the desktop program on the same machine and on a phone
// profile (printed only: timings on a shared machine are no test).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { openGameInNewContext, site, siteAndBrowser, waitForFirstFrame, waitInPage } from './game_page.mjs';
import { phoneContext } from './phone.mjs';

const downloadBudget = 600 * 1000;
const runs = 5;

const shared = siteAndBrowser();

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const kilobytes = bytes => `${(bytes / 1000).toFixed(0)} kB`;

test('quorel.wasm and quorel.js come to at most 600 kB gzipped', () => {
  const sizes = ['quorel.wasm', 'quorel.js'].map(name => gzipSync(readFileSync(join(site, name)), { level: 9 }).length);
  const total = sizes[0] + sizes[1];
  console.log(`download: quorel.wasm ${kilobytes(sizes[0])} + quorel.js ${kilobytes(sizes[1])} gzipped = ` +
    `${kilobytes(total)} (budget ${kilobytes(downloadBudget)})`);
  assert.ok(total <= downloadBudget);
});

// From the navigation to the first frame handed to the browser, in a fresh
// context each time (no cached page, no saved scores).
async function pageStartUp() {
  const { context, page } = await openGameInNewContext(shared.browser, shared.server.url);
  const startUp = await page.evaluate(() => performance.getEntriesByName('quorel-first-frame')[0].startTime);
  await context.close();
  return startUp;
}

// Passes of the main loop a second on the title, counted by the page: as
// drawn, and with the page reported hidden, when the game draws nothing (as
// on a minimised desktop window) and the pace is the loop's own.
async function pagePace() {
  const { context, page } = await openGameInNewContext(shared.browser, shared.server.url);
  await page.waitForTimeout(1000);
  const count = () => page.evaluate(async () => {
    const first = Module.eventWaits;
    const start = performance.now();
    await new Promise(done => setTimeout(done, 3000));
    return (Module.eventWaits - first) * 1000 / (performance.now() - start);
  });
  const drawn = await count();
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { get: () => true });
    Object.defineProperty(document, 'visibilityState', { get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hidden = await count();
  await context.close();
  return { drawn, hidden };
}

// An X server of its own, for the desktop program beside the page. It must
// not reset when its last client leaves: a program starting just then would
// find no display.
async function startXvfb() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp', '-noreset'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  // It writes the display's number, then a line break, once it takes clients.
  const display = await new Promise((done, fail) => {
    let written = '';
    server.stdio[3].on('data', data => {
      written += data;
      if (written.includes('\n')) done(`:${written.trim()}`);
    });
    server.once('error', fail);
    server.once('exit', () => fail(new Error('Xvfb could not start')));
  });
  return { display, stop: () => server.kill() };
}

// The desktop program's start, from its launch to its first frame in the
// window, as the desktop figures' probe sees it through the X server; in a
// scratch folder, so no settings of an earlier run come in, and with sound
// going nowhere, as this machine may have no sound device to open.
function desktopStartUp(probe, program, display) {
  const folder = mkdtempSync(join(tmpdir(), 'quorel-start-'));
  try {
    const env = { ...process.env, DISPLAY: display, SDL_AUDIODRIVER: 'dummy' };
    const run = spawnSync(probe, [program], { cwd: folder, env, encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`the desktop program showed no frame: ${run.stderr}`);
    return Number(run.stdout.trim().split(' ')[0]);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

const describeRuns = times => `median of ${times.length}: ${times.map(ms => ms.toFixed(0)).join(', ')}`;

// The page and the desktop program take turns, so a busy moment of the
// machine weighs on both alike.
test('start-up and pace, beside the desktop program', async t => {
  const pace = await pagePace();
  console.log(`page pace on the title: ${pace.drawn.toFixed(1)} passes a second drawn, ${pace.hidden.toFixed(1)} ` +
    'with nothing drawn (each pass waits 15 ms for an event, as on the desktop)');
  // The desktop build that scripts/test.sh made, with the benchmarks' probe.
  const build = process.env.QUOREL_DESKTOP_BUILD || '';
  const program = build && resolve(build, 'src/quorel');
  const probe = build && resolve(build, 'bench/first_frame');
  const tools = build !== '' && existsSync(program) && existsSync(probe) &&
    spawnSync('sh', ['-c', 'command -v Xvfb']).status === 0;
  const xvfb = tools ? await startXvfb() : null;
  try {
    const pageTimes = [];
    const desktopTimes = [];
    for (let i = 0; i < runs; i++) {
      pageTimes.push(await pageStartUp());
      if (xvfb) desktopTimes.push(desktopStartUp(probe, program, xvfb.display));
    }
    console.log(`page start-up, navigation to the first frame: ${median(pageTimes).toFixed(0)} ms ` +
      `(${describeRuns(pageTimes)})`);
    if (!xvfb) {
      t.skip(`no desktop build in QUOREL_DESKTOP_BUILD (${build || 'unset'}) with its program and probe, ` +
        'or no Xvfb: no ratio');
      return;
    }
    console.log(`desktop start-up, launch to the first frame: ${median(desktopTimes).toFixed(0)} ms ` +
      `(${describeRuns(desktopTimes)})`);
    console.log(`page / desktop, to the first frame: ${(median(pageTimes) / median(desktopTimes)).toFixed(2)} ` +
      '(budget 1.5)');
  } finally {
    xvfb?.stop();
  }
});

// A phone of a few years ago on a mobile network: its processor four times
// slower than this machine's, 1.6 Mb/s down, 150 ms to the server and back.
async function asAPhone(page) {
  const session = await page.context().newCDPSession(page);
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8,
  });
}

async function firstFrameAfterNavigation(page, navigate) {
  await navigate();
  await waitForFirstFrame(page);
  return page.evaluate(() => performance.getEntriesByName('quorel-first-frame')[0].startTime);
}

function passesASecond(page) {
  return page.evaluate(async () => {
    const first = Module.eventWaits;
    const start = performance.now();
    await new Promise(done => setTimeout(done, 3000));
    return (Module.eventWaits - first) * 1000 / (performance.now() - start);
  });
}

// The first visit downloads the site compressed; the second comes from the
// service worker's cache, which the first left behind.
test('start-up and pace on a phone profile, served compressed', async () => {
  const context = await phoneContext(shared.browser);
  try {
    const page = await context.newPage();
    await asAPhone(page);
    const first = await firstFrameAfterNavigation(page, () => page.goto(shared.server.url));
    await waitInPage(page, 'the site kept for offline', async () =>
      Boolean((await navigator.serviceWorker.getRegistration())?.active) && (await caches.keys()).length === 1,
    undefined, 120000);
    const second = await firstFrameAfterNavigation(page, () => page.reload());
    await page.waitForTimeout(1000);
    const pace = await passesASecond(page);
    console.log(`phone profile, first frame: ${first.toFixed(0)} ms on a first visit (budget 3000), ` +
      `${second.toFixed(0)} ms on a second, from the service worker's cache (budget 1000)`);
    console.log(`phone profile, pace on the title: ${pace.toFixed(1)} passes a second (the desktop's is about 66)`);
  } finally {
    await context.close();
  }
});
