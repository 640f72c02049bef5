// Serves the built site on a free loopback port and plays it in Debian's
// Chromium, headless, through the DevTools protocol. The frame is read back
// from screenshots of the canvas, in the game's own 514 x 528 coordinates.
import { spawn } from 'node:child_process';
import { after, before } from 'node:test';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { decodePng } from './png.mjs';

export const site = resolve(process.env.QUOREL_SITE || '../../build-web/site');
export const frameWidth = 514;
export const frameHeight = 528;

const siteServer = fileURLToPath(new URL('../../scripts/serve_site.py', import.meta.url));

// The site served as `scripts/web.sh serve` serves it: each file with its
// type, compressed where the browser takes it.
export async function serveSite(folder = site) {
  const server = spawn('/usr/bin/python3', [siteServer, folder, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((done, fail) => {
    server.stdout.once('data', data => done(String(data).trim()));
    server.once('exit', () => fail(new Error('the site server did not start')));
  });
  return { url, close: () => server.kill() };
}

export const chromiumPath = process.env.QUOREL_CHROMIUM || '/usr/bin/chromium';
// As root Chromium needs --no-sandbox; the rest keeps it off a network that
// is not there.
export const chromiumArgs = ['--no-sandbox', '--disable-background-networking', '--disable-component-update',
  '--disable-sync', '--no-first-run', '--disable-quic'];

export function launchChromium() {
  return chromium.launch({ executablePath: chromiumPath, args: chromiumArgs });
}

// The site served and one browser, for all the tests of a file:
// `shared.server` and `shared.browser` once the tests run.
export function siteAndBrowser() {
  const shared = {};
  before(async () => {
    shared.server = await serveSite();
    shared.browser = await launchChromium();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// The game in a page of the context, with every console error and uncaught
// exception of the page collected in `errors`.
export async function openGame(context, url, page = null) {
  page ??= await context.newPage();
  page.errors = [];
  page.on('console', message => {
    if (message.type() === 'error') page.errors.push(message.text());
  });
  page.on('pageerror', error => page.errors.push(error.message));
  await page.goto(url);
  await waitForFirstFrame(page);
  return page;
}

// The game in a fresh browser context (nothing cached, an empty IndexedDB)
// whose viewport the frame fills at scale 1, every frame pixel one of the
// page's; `options` add to the context's.
export async function openGameInNewContext(browser, url, options = {}) {
  const context = await browser.newContext({ viewport: { width: 514, height: 528 }, ...options });
  const page = await openGame(context, url);
  return { context, page };
}

// Evaluates `question` in the page, awaited, until its answer is true.
export async function waitInPage(page, what, question, argument, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  while (!await page.evaluate(question, argument)) {
    if (Date.now() > end) throw new Error(`the page never showed ${what}`);
    await page.waitForTimeout(200);
  }
}

export async function waitForFirstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName('quorel-first-frame').length > 0, null,
    { timeout: 30000 });
}

// The frame as it is on screen now: { at(x, y) -> [r, g, b] } in frame pixels.
export async function frame(page) {
  const shot = decodePng(await page.locator('#canvas').screenshot({ scale: 'css' }));
  const scaleX = shot.width / frameWidth;
  const scaleY = shot.height / frameHeight;
  return { at: (x, y) => shot.at(Math.floor(x * scaleX), Math.floor(y * scaleY)) };
}

// Calls test(frame) on fresh frames until it is true; fails after the time.
export async function waitForFrame(page, what, test, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    if (test(await frame(page))) return;
    if (Date.now() > end) throw new Error(`the frame never showed ${what}`);
    await page.waitForTimeout(100);
  }
}

// Waits until a box of the frame stops changing: a fade over it has ended.
export async function waitForStill(page, box, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  const light = shot => {
    let sum = 0;
    for (let y = box[1]; y < box[3]; y++) for (let x = box[0]; x < box[2]; x++) sum += brightness(shot.at(x, y));
    return sum;
  };
  let before = light(await frame(page));
  for (;;) {
    await page.waitForTimeout(150);
    const now = light(await frame(page));
    if (now > 0 && Math.abs(now - before) <= now / 200) return;
    if (Date.now() > end) throw new Error('the frame never came to rest');
    before = now;
  }
}

export function brightness([r, g, b]) {
  return (r + g + b) / 3;
}

// How many pixels of a box (frame coordinates) pass the test.
export function countPixels(shot, [x0, y0, x1, y1], test) {
  let count = 0;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) if (test(shot.at(x, y))) count++;
  }
  return count;
}

async function pagePoint(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + (x + 0.5) * box.width / frameWidth, box.y + (y + 0.5) * box.height / frameHeight];
}

// The pointer goes there first and stays a moment, as a player's would, so
// the game sees it over the spot before the button goes down.
export async function clickFrame(page, x, y) {
  await page.mouse.move(...await pagePoint(page, x, y));
  await page.waitForTimeout(60);
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForTimeout(60);
}

export async function pointAt(page, x, y) {
  await page.mouse.move(...await pagePoint(page, x, y));
}

// How wide a line of text is lit: from the first to the last column of the
// box that holds a pixel brighter than `level`.
export function litWidth(shot, [x0, y0, x1, y1], level) {
  const lit = [];
  for (let x = x0; x < x1; x++) {
    for (let y = y0; y < y1; y++) {
      if (brightness(shot.at(x, y)) > level) {
        lit.push(x);
        break;
      }
    }
  }
  return lit.length === 0 ? 0 : lit[lit.length - 1] - lit[0] + 1;
}

// Black without a trace of the screen under it, and "paused" on it: the
// darkening is over, and a key now ends the pause.
export const pausedShows = shot => countPixels(shot, [150, 100, 360, 230], p => brightness(p) > 0) === 0 &&
  countPixels(shot, [209, 237, 305, 262], p => brightness(p) > 150) > 50;
