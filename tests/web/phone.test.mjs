// The page on a phone, emulated in headless Chromium: 390 x 844 CSS pixels
// at three device pixels each, turned on its side, with and without the
// browser's bars; touch events only, sent through the DevTools protocol,
// and never a mouse event. Each test has a browser context of its own.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { decodePng } from './png.mjs';
import {
  brightness, countPixels, frame, litWidth, openGame, pausedShows, siteAndBrowser, waitForFirstFrame, waitForFrame,
} from './game_page.mjs';
import {
  driveClock, fingerDown, fingerMove, fingerUp, holdClockWhileAiming, landscape, onPage, pageView, passes,
  phoneContext, placeMiddle, places, portrait, readBoard, stepClock, tap, tapControl, tapFrame, waitForView,
} from './phone.mjs';

const title = { start: [257, 185], set: [257, 237], score: [257, 289] };
// The settings' right arrows, row by row (each click turns the row on by one).
const nextValue = { gameMode: [468, 163], background: [468, 231], music: [468, 265], chapterInfo: [468, 333] };
const menuLabel = [40, 511];
const congratulation = [150, 160, 365, 182];
const logo = [80, 45, 435, 130];
const backgroundOnly = [5, 400, 45, 480];

const titleShows = shot => countPixels(shot, logo, p => brightness(p) > 180) > 2000 &&
  countPixels(shot, congratulation, p => brightness(p) > 200) < 600;
const backgroundGone = shot => countPixels(shot, backgroundOnly, p => brightness(p) > 8) === 0;
const nameEntryShows = shot => countPixels(shot, congratulation, p => brightness(p) > 200) > 600;

const shared = siteAndBrowser();

// A phone of its own for the test, closed however the test ends; no console
// error may show meanwhile.
async function onPhone(play, { viewport = portrait, clockSpeed = null, setUp = null } = {}) {
  const context = await phoneContext(shared.browser, viewport, { acceptDownloads: true });
  try {
    if (clockSpeed !== null) await driveClock(context, clockSpeed);
    if (setUp) await setUp(context);
    const page = await openGame(context, shared.server.url);
    await play(page, context);
    assert.deepEqual(page.errors, [], 'the console shows no error');
  } finally {
    await context.close();
  }
}

// Settings turned by touch: each right arrow tapped as often as asked,
// then "menu" back to the title.
async function setByTouch(page, turns) {
  await waitForFrame(page, 'the title', titleShows);
  await tapFrame(page, ...title.set);
  await waitForView(page, 'the settings', view => view.targets?.length === 15);
  for (const [arrow, count] of turns) {
    for (let i = 0; i < count; i++) await tapFrame(page, ...arrow);
  }
  await tapFrame(page, ...menuLabel);
  await waitForFrame(page, 'the title again', titleShows);
}

async function startByTouch(page) {
  await tapFrame(page, ...title.start);
  await waitForView(page, 'the square aiming on the board', view => view.aiming);
}

// --- the frame on the screen -------------------------------------------------------

// Where the frame lies on the page, and whether it fills the room: nearly
// all of the side that binds, and nothing outside the screen.
async function frameFills(page, viewport, what) {
  const box = await page.locator('#canvas').boundingBox();
  const widthShare = box.width / viewport.width;
  const heightShare = box.height / viewport.height;
  assert.ok(Math.max(widthShare, heightShare) >= 0.95,
    `${what}: the frame takes ${(100 * widthShare).toFixed(0)} % of the width and ` +
    `${(100 * heightShare).toFixed(0)} % of the height`);
  assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
    box.y + box.height <= viewport.height + 0.5, `${what}: the frame lies on the screen`);
  return box;
}

// Every control a finger's size, and none over the frame.
async function controlsBeside(page, frameBox, what) {
  for (const button of await page.locator('#controls button').all()) {
    const box = await button.boundingBox();
    assert.ok(box && box.width >= 44 && box.height >= 44, `${what}: a control of ${box?.width} x ${box?.height}`);
    const overlaps = box.x < frameBox.x + frameBox.width && box.x + box.width > frameBox.x &&
      box.y < frameBox.y + frameBox.height && box.y + box.height > frameBox.y;
    assert.ok(!overlaps, `${what}: a control lies over the frame`);
  }
}

// The grid lines between two empty cells of a row, seen in device pixels:
// how much light each one puts on the screen across its width, and where
// its middle lies. An even scaling gives every line the same light and the
// same distance to the next; nearest neighbour at 2.3 device pixels a frame
// pixel draws some lines two pixels wide and others three.
async function gridLines(page, board) {
  const box = await page.locator('#canvas').boundingBox();
  const shot = decodePng(await page.screenshot({ clip: box, scale: 'device' }));
  const device = shot.width / 514;
  const read = await readBoard(page, board);
  const lines = [];
  for (let q = 0; q < read.size; q++) {
    for (let i = 1; i < read.size; i++) {
      if (read.stones[q][i - 1] || read.stones[q][i]) continue;
      const x = board.left + 16 * i;
      const columns = [Math.floor((x - 3) * device), Math.ceil((x + 4) * device)];
      const rows = [Math.ceil((board.top + 16 * q + 5) * device), Math.floor((board.top + 16 * q + 11) * device)];
      let light = 0;
      let moment = 0;
      for (let v = rows[0]; v < rows[1]; v++) {
        for (let u = columns[0]; u < columns[1]; u++) {
          light += brightness(shot.at(u, v));
          moment += brightness(shot.at(u, v)) * u;
        }
      }
      lines.push({ q, i, light: light / (rows[1] - rows[0]), middle: moment / light });
    }
  }
  return { lines, device };
}

function assertEven({ lines, device }, what) {
  assert.ok(lines.length >= 4, `${what}: at least four lines stand alone (${lines.length})`);
  const lights = lines.map(line => line.light).sort((a, b) => a - b);
  const median = lights[Math.floor(lights.length / 2)];
  assert.ok(lights[0] > 0.88 * median && lights[lights.length - 1] < 1.12 * median,
    `${what}: every grid line shows as much light (${lights.map(l => l.toFixed(0)).join(', ')})`);
  for (const line of lines) {
    const next = lines.find(other => other.q === line.q && other.i === line.i + 1);
    if (!next) continue;
    assert.ok(Math.abs(next.middle - line.middle - 16 * device) < 0.6,
      `${what}: neighbouring lines lie ${(next.middle - line.middle).toFixed(2)} device pixels apart, ` +
      `not ${(16 * device).toFixed(2)}`);
  }
}

// The page is made to take its WebGL renderer for a graphics chip, as on a
// phone (this machine draws WebGL in software): the canvas then holds the
// frame at a whole scale of the screen's pixels.
function likeAGraphicsChip(page) {
  return page.evaluate(() => {
    const read = WebGLRenderingContext.prototype.getParameter;
    WebGLRenderingContext.prototype.getParameter = function (name) {
      return name === 0x9246 ? 'a phone\'s graphics chip' : read.call(this, name);
    };
    QuorelFit.useContext(Module.canvas.getContext('webgl'));
  });
}

describe('the page on a phone', () => {
  test('the frame fills the screen upright and on its side, with even pixels, the controls beside it',
    () => onPhone(async page => {
      await setByTouch(page, [[nextValue.background, 1], [nextValue.music, 1]]);
      await waitForFrame(page, 'the title without its background', backgroundGone);
      await startByTouch(page);
      await page.waitForTimeout(1000);  // the stones have faded in
      const screens = [
        { viewport: portrait, what: 'upright' },
        { viewport: { width: 390, height: 664 }, what: 'upright, with the browser\'s bars' },
        { viewport: landscape, what: 'on its side' },
        { viewport: { width: 844, height: 340 }, what: 'on its side, with the browser\'s bars' },
      ];
      for (const { viewport, what } of screens) {
        await page.setViewportSize(viewport);
        await passes(page, 3);
        const box = await frameFills(page, viewport, what);
        await controlsBeside(page, box, what);
        const { board } = await pageView(page);
        assertEven(await gridLines(page, board), what);
      }
    }));

  test('with a graphics chip the canvas holds the frame at a whole scale, still even', () => onPhone(async page => {
    await setByTouch(page, [[nextValue.background, 1], [nextValue.music, 1]]);
    await startByTouch(page);
    await page.waitForTimeout(1000);
    await likeAGraphicsChip(page);
    await passes(page, 3);
    const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(size, [514 * 3, 528 * 3], 'three canvas pixels a frame pixel, drawn nearest neighbour');
    await frameFills(page, portrait, 'upright');
    const { board } = await pageView(page);
    assertEven(await gridLines(page, board), 'upright, with a graphics chip');
  }));

  test('chapters solved by touch alone up to the largest board, each by a lift and never by a finger put down',
    () => onPhone(async page => {
      await setByTouch(page, [[nextValue.gameMode, 2], [nextValue.background, 1], [nextValue.music, 1],
        [nextValue.chapterInfo, 1]]);  // 120 Seconds, and nothing but the board to see
      await startByTouch(page);
      const aimAbove = await page.evaluate(() => QuorelTouch.aimAbove);
      let read = await settleAndRead(page);
      await noClickOnFingerDown(page, read, aimAbove);
      for (let chapter = 2; ; chapter++) {
        await waitForView(page, `chapter ${chapter}`, view => view.aiming);
        read = await settleAndRead(page);
        if (read.board.width === 26 * 16) {
          await everyCornerWithinReach(page, read, aimAbove);
          await solve(page, read, aimAbove);
          break;
        }
        await solve(page, read, aimAbove);
      }
    }, { clockSpeed: 25 }));

  test('a top score made by touch takes its name from a text field and is in its table after a reload',
    () => onPhone(async page => {
      await setByTouch(page, [[nextValue.background, 1], [nextValue.music, 1], [nextValue.chapterInfo, 1]]);
      await startByTouch(page);
      await page.waitForTimeout(1000);  // the stones have faded in, the target picture has come
      const { board } = await pageView(page);
      const read = { board, ...await readBoard(page, board) };
      await solve(page, read, await page.evaluate(() => QuorelTouch.aimAbove), { drivenClock: false });
      await waitForView(page, 'chapter 2', view => view.aiming);
      await tapControl(page, 'give up');
      await page.locator('#ask').getByText('Give up this game?').waitFor();
      await tap(page, await middleOf(page.locator('#ask-yes')));
      await waitForView(page, 'the game over', view => view.gameShown && !view.gameRunning);
      await tapFrame(page, ...menuLabel);
      await waitForView(page, 'the name entry', view => view.nameWanted);
      const field = page.locator('#name-field');
      assert.equal(await page.evaluate(() => document.activeElement.id), 'name-field', 'the text field has the focus');
      assert.equal(await field.getAttribute('maxlength'), '10');
      assert.equal(await field.getAttribute('enterkeyhint'), 'done');
      await page.keyboard.insertText('Thumbs up!');  // as a phone's keyboard types
      await waitForView(page, 'the name in the game', view => view.name === 'Thumbs up!');
      await waitForFrame(page, 'the name on the name entry',
        shot => litWidth(shot, [20, 255, 494, 280], 100) > 9 * 16 - 8);
      await page.keyboard.insertText('xyz');  // beyond ten characters
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Backspace');
      await waitForView(page, 'the name, ended as the field ends', view => view.name === 'Thumbs u');
      assert.equal(await field.inputValue(), 'Thumbs u');
      await field.press('Enter');  // "done"
      await waitForView(page, 'the name stored', view => !view.nameWanted);
      await waitForFrame(page, 'the title', titleShows);
      assert.ok(await page.locator('#name-form').isHidden(), 'the text field has gone');

      await page.reload();
      await waitForFirstFrame(page);
      await waitForFrame(page, 'the title after the reload', titleShows);
      await tapFrame(page, ...title.score);
      await waitForView(page, 'the score screen', view => view.scoresShown);
      const [download] = await Promise.all([page.waitForEvent('download'), tapControl(page, 'export the scores')]);
      const lines = (await readFile(await download.path(), 'latin1')).split('\r\n');
      assert.ok(lines.slice(1, 101).some(line => line.includes('Thumbs u')), 'the name stands in the 60 Seconds table');
    }));

  test('the page neither scrolls, zooms nor selects, and a long press opens no menu', () => onPhone(async page => {
    const looks = await page.evaluate(() => {
      const style = getComputedStyle(document.body);
      const menu = target => !target.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true }));
      return {
        touchAction: style.touchAction, userSelect: style.userSelect, overscroll: style.overscrollBehavior,
        menuOnFrame: !menu(document.getElementById('canvas')), menuOnMargin: !menu(document.body),
      };
    });
    assert.deepEqual(looks, { touchAction: 'none', userSelect: 'none', overscroll: 'none', menuOnFrame: false,
      menuOnMargin: false });
    const start = await onPage(page, 257, 100);
    await fingerDown(page, start);  // a long press, then a drag as if to scroll
    await page.waitForTimeout(900);
    await fingerMove(page, [start[0], start[1] + 200]);
    await fingerUp(page);
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY, visualViewport.scale, String(getSelection())]),
      [0, 0, 1, ''], 'nothing scrolled, zoomed or selected');
  }));

  test('"sound OFF" silences the page, also on the next visit; "full screen" asks for full screen',
    () => onPhone(async page => {
      const volume = () => page.evaluate(() => Module.SDL2.audioContext.destination.gain.value);
      assert.equal(await volume(), 1);
      await tapControl(page, 'sound ON');
      assert.equal(await volume(), 0, 'the page\'s volume is off');
      await page.reload();
      await waitForFirstFrame(page);
      assert.equal(await volume(), 0, 'and stays off after a reload');
      await tapControl(page, 'sound OFF');
      assert.equal(await volume(), 1);
      await tapControl(page, 'full screen');
      await page.waitForFunction(() => document.fullscreenElement !== null);
      await tapControl(page, 'full screen');
      await page.waitForFunction(() => document.fullscreenElement === null);
    }));

  // The test's clock stands still while the square aims, but runs during the
  // pause. Every pause lets the game's clock tick once as it lifts (its
  // frames run the play screen, as on the desktop); hidden for four seconds
  // without the pause, the game would have lost four.
  test('a hidden page pauses the game, its clock standing still, until the player asks to go on',
    () => onPhone(async page => {
      await setByTouch(page, [[nextValue.background, 1], [nextValue.music, 1], [nextValue.chapterInfo, 1]]);
      await startByTouch(page);
      await stepClock(page, 20, 20);  // the fade from black is over
      await showPage(page, false);
      await waitForView(page, 'the pause', view => view.pause === 2);
      await waitForFrame(page, '"paused" over black', pausedShows);
      await page.waitForTimeout(4000);
      await showPage(page, true);
      await page.waitForTimeout(1000);
      assert.equal((await pageView(page)).pause, 2, 'shown again, the game stays paused until asked');
      await tapControl(page, 'resume');
      await waitForView(page, 'the game going on', view => view.pause === 0);
      const afterPause = await clockLine(page);

      await stepClock(page, 20);  // a pause's first frame needs time since the last pause's last
      await page.evaluate(() => window.dispatchEvent(new Event('blur')));
      await waitForView(page, 'the pause on losing the focus', view => view.pause === 2);
      await tapFrame(page, 257, 400);  // a tap on the paused frame asks to go on
      await waitForView(page, 'the game going on again', view => view.pause === 0);

      await holdClockWhileAiming(page, false);
      await tapFrame(page, ...menuLabel);
      await waitForFrame(page, 'the title', titleShows);
      await holdClockWhileAiming(page, true);
      await startByTouch(page);
      await stepClock(page, 20, 20);
      await stepClock(page, 1000);
      assert.equal(afterPause, await clockLine(page), 'after four seconds hidden the clock had lost one second');
    }, { clockSpeed: 1 }));
});

async function middleOf(locator) {
  const box = await locator.boundingBox();
  return [box.x + box.width / 2, box.y + box.height / 2];
}

// The clock line of chapter 1 (below the 7 x 7 board), as its pixels read.
async function clockLine(page) {
  const shot = await frame(page);
  const pixels = [];
  for (let y = 284; y < 312; y++) for (let x = 200; x < 315; x++) pixels.push(brightness(shot.at(x, y)) > 40 ? 1 : 0);
  return pixels.join('');
}

// The page hidden or shown, as a browser does when another tab or app comes
// to the front.
function showPage(page, visible) {
  return page.evaluate(visible => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => !visible });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (visible ? 'visible' : 'hidden') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, visible);
}

// --- playing by touch --------------------------------------------------------------

// With the clock standing still as the square starts to aim: the screen's
// fade from black ends, the stones fade in and the target picture arrives
// while it moves on by 20 ms a pass.
async function settleAndRead(page) {
  await stepClock(page, 20, 20);
  const { board } = await pageView(page);
  return { board, light: await boardLight(page, board), ...await readBoard(page, board) };
}

// Where a finger goes to aim at a place: below it by the aim's height.
async function fingerFor(page, board, place, aimAbove) {
  const [x, y] = await onPage(page, ...placeMiddle(board, place));
  return [x, y + aimAbove];
}

// Where the finger slides for its aim to leave the board: just above it.
async function offBoard(page, board, finger, aimAbove) {
  const [, top] = await onPage(page, 0, board.top);
  return [finger[0], top - 12 + aimAbove];
}

// The square's stones are tinted blue while it aims; how many bluish pixels
// lie inside a box of the frame, and outside it.
async function squareSeen(page, box) {
  const shot = await frame(page);
  const bluish = ([r, , b]) => b - r > 40;
  const inside = countPixels(shot, box, bluish);
  return { inside, outside: countPixels(shot, [0, 0, 514, 528], bluish) - inside };
}

function placeBox(board, { p, q }) {
  return [board.left + 16 * p, board.top + 16 * q, board.left + 16 * (p + 3), board.top + 16 * (q + 3)];
}

async function boardLight(page, board) {
  const shot = await frame(page);
  let light = 0;
  for (let y = board.top; y < board.top + board.height; y += 2) {
    for (let x = board.left; x < board.left + board.width; x += 2) light += brightness(shot.at(x, y));
  }
  return light;
}

// A miss flashes every stone to full light, far above where they stood
// while the clock stood still.
async function flashed(page, read) {
  return await boardLight(page, read.board) > 1.6 * read.light;
}

// The loudest sample the game sends to the speakers while `during` runs.
async function loudestDuring(page, during) {
  await page.evaluate(() => {
    const { audioContext, audio } = Module.SDL2;
    const analyser = audioContext.createAnalyser();
    audio.scriptProcessorNode.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    window.loudest = 0;
    window.listening = setInterval(() => {
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) window.loudest = Math.max(window.loudest, Math.abs(sample));
    }, 10);
  });
  await during();
  await page.waitForTimeout(500);
  return page.evaluate(() => {
    clearInterval(window.listening);
    return window.loudest;
  });
}

// Chapter 1: a finger put down on a miss clicks nothing, and sliding the
// aim off the board before lifting commits nothing; a lift on a miss
// flashes the board with the error sound; a finger put down on the match
// solves nothing until it lifts there. The square always shows above the
// finger.
async function noClickOnFingerDown(page, read, aimAbove) {
  const { board } = read;
  const all = places(read);
  const match = all.find(place => place.match);
  const miss = all.find(place => !place.match && read.stones[place.q + 1][place.p + 1]);
  const missFinger = await fingerFor(page, board, miss, aimAbove);
  const quiet = await loudestDuring(page, async () => {
    await fingerDown(page, missFinger);
    await passes(page, 4);
    const seen = await squareSeen(page, placeBox(board, miss));
    assert.ok(seen.inside > 0 && seen.outside === 0, 'the square shows on the place aimed at');
    const [, fingerY] = await onPage(page, 0, placeBox(board, miss)[3]);
    assert.ok(missFinger[1] - fingerY >= 40, 'the square lies well above the finger');
    assert.ok(!await flashed(page, read), 'a finger put down on a miss clicks nothing');
    await fingerMove(page, await offBoard(page, board, missFinger, aimAbove));
    await passes(page, 2);
    await fingerUp(page);
    await passes(page, 4);
  });
  assert.ok(!await flashed(page, read), 'lifted with the aim off the board, the finger commits nothing');
  assert.ok(quiet < 0.01, 'and no sound says otherwise');
  assert.ok((await pageView(page)).aiming, 'the chapter goes on');
  const loud = await loudestDuring(page, async () => {
    await fingerDown(page, missFinger);
    await passes(page, 2);
    await fingerUp(page);
    await passes(page, 4);
  });
  const flash = await flashed(page, read);
  assert.ok(flash && loud > 0.01, `a lift on a miss is a miss: the board flashes (${flash}), with a sound (${loud})`);
  const matchFinger = await fingerFor(page, board, match, aimAbove);
  await fingerDown(page, [matchFinger[0] - 30, matchFinger[1]]);
  await fingerMove(page, matchFinger);
  await passes(page, 4);
  assert.ok((await pageView(page)).aiming, 'a finger resting on the match has not solved the chapter');
  await fingerUp(page);
  await waitForView(page, 'chapter 1 solved by the lift', view => !view.aiming);
}

// On a driven clock, three of its seconds go by before every hit: no quick
// solve, so no seconds won, and the score to count up stays small.
async function solve(page, read, aimAbove, { drivenClock = true } = {}) {
  const match = places(read).find(place => place.match);
  assert.ok(match, `the target's pattern lies on the ${read.size} x ${read.size} board`);
  if (drivenClock) await stepClock(page, 1000, 3);
  const finger = await fingerFor(page, read.board, match, aimAbove);
  await fingerDown(page, [finger[0] + 20, finger[1] + 10]);
  await fingerMove(page, finger);
  await passes(page, 2);
  await fingerUp(page);
  await waitForView(page, `the ${read.size} x ${read.size} board solved`, view => !view.aiming);
}

// The square reaches every corner and the middle of the largest board,
// and the aim slid off the board commits nothing there either.
async function everyCornerWithinReach(page, read, aimAbove) {
  const last = read.size - 3;
  for (const [p, q] of [[0, 0], [last, 0], [0, last], [last, last], [last >> 1, last >> 1]]) {
    const near = places(read).filter(place => [0, 1, 2].some(dy => [0, 1, 2].some(dx => read.stones[place.q + dy][place.p + dx])))
      .sort((a, b) => Math.hypot(a.p - p, a.q - q) - Math.hypot(b.p - p, b.q - q))[0];
    const finger = await fingerFor(page, read.board, near, aimAbove);
    await fingerDown(page, finger);
    await passes(page, 3);
    const seen = await squareSeen(page, placeBox(read.board, near));
    assert.ok(seen.inside > 0 && seen.outside === 0, `the square stands on place ${near.p}, ${near.q}`);
    await fingerMove(page, await offBoard(page, read.board, finger, aimAbove));
    await passes(page, 2);
    await fingerUp(page);
    await passes(page, 3);
    assert.ok((await pageView(page)).aiming && !await flashed(page, read), 'nothing was committed');
  }
}
