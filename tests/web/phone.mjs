// A phone in headless Chromium: its screen (CSS pixels, three device
// pixels each), touch events sent through the DevTools protocol and never a
// mouse event, the game's clock driven from the test, and the board and
// its target pattern read off the frame.
import { frame, frameHeight, frameWidth } from './game_page.mjs';

export const portrait = { width: 390, height: 844 };
export const landscape = { width: 844, height: 390 };

export function phoneContext(browser, viewport = portrait, options = {}) {
  return browser.newContext({ viewport, deviceScaleFactor: 3, isMobile: true, hasTouch: true, ...options });
}

// --- fingers -------------------------------------------------------------------

async function touchSession(page) {
  page.touchSession ??= await page.context().newCDPSession(page);
  return page.touchSession;
}

async function touch(page, type, points) {
  await (await touchSession(page)).send('Input.dispatchTouchEvent', { type, touchPoints: points });
}

export const fingerDown = (page, [x, y]) => touch(page, 'touchStart', [{ x, y, id: 1 }]);
export const fingerMove = (page, [x, y]) => touch(page, 'touchMove', [{ x, y, id: 1 }]);
export const fingerUp = page => touch(page, 'touchEnd', []);

// A point of the frame on the page, in CSS pixels, from where the canvas lies.
export async function onPage(page, x, y) {
  const box = await page.locator('#canvas').boundingBox();
  return [box.x + (x + 0.5) * box.width / frameWidth, box.y + (y + 0.5) * box.height / frameHeight];
}

export async function tap(page, point) {
  await fingerDown(page, point);
  await page.waitForTimeout(60);
  await fingerUp(page);
  await page.waitForTimeout(60);
}

export async function tapFrame(page, x, y) {
  await tap(page, await onPage(page, x, y));
}

export async function tapControl(page, name) {
  const box = await page.getByRole('button', { name, exact: true }).boundingBox();
  await tap(page, [box.x + box.width / 2, box.y + box.height / 2]);
}

// --- what the game tells the page ----------------------------------------------

export function pageView(page) {
  return page.evaluate(() => Module.pageView);
}

export async function waitForView(page, what, test, timeout = 30000) {
  await page.waitForFunction(`(${test})(Module.pageView || {})`, null, { timeout, polling: 50 })
    .catch(() => { throw new Error(`the game never showed ${what}`); });
}

// Waits in the page until the game has run this many more passes.
export function passes(page, count) {
  return page.evaluate(count => new Promise(done => {
    const until = Module.eventWaits + count;
    const look = () => (Module.eventWaits >= until ? done() : setTimeout(look, 2));
    look();
  }), count);
}

// --- the game's clock, driven --------------------------------------------------

// Installed before the page's scripts run: performance.now and Date.now
// (which the game's tick counter reads) go by a clock of the test's own. It
// stands still while the square aims (and no pause runs), so the test can
// look at the board for as long as it needs; otherwise it runs `speed`
// times as fast as real time, and so do the timers the game waits on.
export function driveClock(context, speed) {
  return context.addInitScript(runSpeed => {
    const realNow = performance.now.bind(performance);
    const realSetTimeout = window.setTimeout.bind(window);
    const dateOffset = Date.now() - realNow();
    let base = realNow();
    let realBase = base;
    let running = 0;
    const clock = {
      holdWhileAiming: true,
      now() {
        const view = window.Module?.pageView;
        const wanted = clock.holdWhileAiming && view?.aiming && view.pause === 0 ? 0 : runSpeed;
        if (wanted !== running) clock.run(wanted);
        return base + (realNow() - realBase) * running;
      },
      run(speed) {
        base = base + (realNow() - realBase) * running;
        realBase = realNow();
        running = speed;
      },
      step(ms) {
        base += ms;
      },
    };
    window.drivenClock = clock;
    performance.now = clock.now;
    Date.now = () => Math.round(dateOffset + clock.now());
    window.setTimeout = (callback, ms = 0, ...rest) => realSetTimeout(callback, ms / Math.max(1, running), ...rest);
  }, speed);
}

// Whether the clock stands still while the square aims.
export function holdClockWhileAiming(page, hold) {
  return page.evaluate(hold => {
    drivenClock.holdWhileAiming = hold;
  }, hold);
}

// Moves the standing clock on by `ms` in each of `count` passes.
export function stepClock(page, ms, count = 1) {
  return page.evaluate(([ms, count]) => new Promise(done => {
    let left = count;
    let last = Module.eventWaits;
    drivenClock.step(ms);
    const look = () => {
      if (Module.eventWaits > last + 1) {
        left -= 1;
        last = Module.eventWaits;
        if (left === 0) return done();
        drivenClock.step(ms);
      }
      setTimeout(look, 2);
    };
    look();
  }), [ms, count]);
}

// --- the board and its target, read off the frame --------------------------------

const cell = 16;
const targetPicture = [458, 472];  // where the target picture rests, 3 x 3 cells

// Stones are drawn over black (the background is off); a cell's middle
// tells whether it holds one.
function stoneAt(shot, x, y, level) {
  const [r, g, b] = shot.at(x + cell / 2, y + cell / 2);
  return (r + g + b) / 3 > level;
}

export async function readBoard(page, board) {
  const shot = await frame(page);
  const size = board.width / cell;
  const stones = [];
  for (let q = 0; q < size; q++) {
    stones.push([]);
    for (let p = 0; p < size; p++) stones[q].push(stoneAt(shot, board.left + p * cell, board.top + q * cell, 12));
  }
  const target = [];
  for (let q = 0; q < 3; q++) {
    target.push([]);
    for (let p = 0; p < 3; p++) target[q].push(stoneAt(shot, targetPicture[0] + p * cell, targetPicture[1] + q * cell, 40));
  }
  return { stones, target, size };
}

function placeMatches({ stones, target }, p, q) {
  for (let dy = 0; dy < 3; dy++) {
    for (let dx = 0; dx < 3; dx++) if (stones[q + dy][p + dx] !== target[dy][dx]) return false;
  }
  return true;
}

// Every place of the 3 x 3 square, matching or not.
export function places(read) {
  const all = [];
  for (let q = 0; q + 3 <= read.size; q++) {
    for (let p = 0; p + 3 <= read.size; p++) all.push({ p, q, match: placeMatches(read, p, q) });
  }
  return all;
}

// The middle of a place's centre cell: where a player points to put the
// square there.
export function placeMiddle(board, { p, q }) {
  return [board.left + (p + 1) * cell + cell / 2, board.top + (q + 1) * cell + cell / 2];
}
