// The browser build played as a player would: in headless Chromium, with
// real clicks and keys, the frame read back from the canvas. Each test has a
// browser context of its own, so its IndexedDB starts empty.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  brightness, clickFrame, countPixels, litWidth, openGame, openGameInNewContext, pausedShows, pointAt,
  siteAndBrowser,
  waitForFirstFrame, waitForFrame, waitForStill,
} from './game_page.mjs';

// Frame coordinates of what the tests look at and click.
const logo = [80, 45, 435, 130];
const backgroundOnly = [5, 400, 45, 480];  // left of every screen's text, nothing but background there
const board = [201, 160, 313, 272];  // chapter 1: 7 x 7 cells of 16 pixels
const titleItem = { start: [257, 195], set: [257, 246], score: [257, 297] };
const settingsArrow = { nextGameMode: [466, 166], nextBackground: [466, 234] };

const gameOver = [200, 290, 315, 315];
const congratulation = [150, 160, 365, 182];  // the name entry's heading
const scoreRows = [20, 140, 500, 380];

const nameEntryShows = shot => countPixels(shot, congratulation, p => brightness(p) > 200) > 600;
const titleShows = shot => countPixels(shot, logo, p => brightness(p) > 180) > 2000 && !nameEntryShows(shot);
const gameOverShows = shot => countPixels(shot, gameOver, p => brightness(p) > 200) > 100;
// How wide the status line's text is, in pixels, over a black background.
const statusLineWidth = shot => litWidth(shot, [80, 500, 450, 526], 30);

// The settings' labels at their full brightness: the fade is over.
const settingsShow = shot => countPixels(shot, [46, 150, 225, 385], p => brightness(p) > 200) > 2500;
const backgroundShows = shot => countPixels(shot, backgroundOnly, p => brightness(p) > 20) > 1500;
const backgroundGone = shot => countPixels(shot, backgroundOnly, p => brightness(p) > 8) === 0;
// Stones under the cursor square are tinted blue, and the square is drawn
// only while the game runs.
const boardInPlay = shot => countPixels(shot, board, ([r, , b]) => b - r > 40) > 0;

const shared = siteAndBrowser();

// Plays in a context of its own, closed however the test ends; no console
// error may show meanwhile.
async function playGame(play) {
  const { context, page } = await openGameInNewContext(shared.browser, shared.server.url, { acceptDownloads: true });
  try {
    await play(page, context);
    assert.deepEqual(page.errors, [], 'the console shows no error');
  } finally {
    await context.close();
  }
}

// The background switched off in the settings (after the arrows clicked
// first), and back to the title.
async function switchBackgroundOff(page, ...firstArrows) {
  await openSettings(page);
  for (const arrow of firstArrows) await clickFrame(page, ...arrow);
  await clickFrame(page, ...settingsArrow.nextBackground);
  await waitForFrame(page, 'the background switched off', backgroundGone);
  await page.keyboard.press('Enter');
  await waitForFrame(page, 'the title', titleShows);
}

// Over the board until the square shows: the chapter's caption is over and
// the clock runs.
async function waitForPlay(page) {
  await pointAt(page, 257, 216);
  await waitForFrame(page, 'the board in play', boardInPlay);
}

// The square on every place of the chapter-1 board, one click each: one of
// them is the pattern's.
async function solveFirstChapter(page) {
  await waitForPlay(page);
  for (let row = 0; row < 5; row++) {
    for (let column = 0; column < 5; column++) await clickFrame(page, 201 + 16 * column + 24, 160 + 16 * row + 24);
  }
}

// The loudest sample the game sends to the speakers within a second.
function loudestSample(page) {
  return page.evaluate(async () => {
    const { audioContext, audio } = Module.SDL2;
    const analyser = audioContext.createAnalyser();
    audio.scriptProcessorNode.connect(analyser);
    const samples = new Float32Array(analyser.fftSize);
    let loudest = 0;
    for (let look = 0; look < 20; look++) {
      await new Promise(done => setTimeout(done, 50));
      analyser.getFloatTimeDomainData(samples);
      for (const sample of samples) loudest = Math.max(loudest, Math.abs(sample));
    }
    audio.scriptProcessorNode.disconnect(analyser);
    return loudest;
  });
}

// A game whose first chapter is solved, ended at once, and its top score
// stored under the name; back on the title.
async function storeTopScore(page, name) {
  await waitForFrame(page, 'the title', titleShows);
  await clickFrame(page, ...titleItem.start);
  await solveFirstChapter(page);
  await page.keyboard.press('Backspace');  // the clock runs out at its next second
  await waitForFrame(page, '"GAME OVER"', gameOverShows, 30000);
  await page.keyboard.press('Enter');
  await waitForFrame(page, 'the name entry (a chapter solved is a top score)', nameEntryShows);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
  await waitForFrame(page, 'the title after the name entry', titleShows);
}

// The names in one game mode's table of the export (mode 0 to 5), from the
// title; the score screen stays.
async function namesInTable(page, mode) {
  const download = await exportScores(page);
  const lines = (await readFile(await download.path(), 'latin1')).split('\r\n');
  return lines.slice(102 * mode + 1, 102 * mode + 101).map(line => line.slice(5, 15).trim());
}

// "menu" (Enter) from the score screen; the download of an export took the
// keyboard's focus from the game.
async function backToTitle(page) {
  await page.locator('#canvas').focus();
  await page.keyboard.press('Enter');
  await waitForFrame(page, 'the title', titleShows);
}

async function reloadGame(page) {
  await page.reload();
  await waitForFirstFrame(page);
}

async function openSettings(page) {
  await clickFrame(page, ...titleItem.set);
  await pointAt(page, 5, 5);
  await waitForFrame(page, 'the settings', settingsShow);
}

async function chooseOneHundredTwentySeconds(page) {
  await openSettings(page);
  await clickFrame(page, ...settingsArrow.nextGameMode);
  await clickFrame(page, ...settingsArrow.nextGameMode);
  await page.keyboard.press('Enter');
  await waitForFrame(page, 'the title', titleShows);
}

// O acts on the score screen only, so it is typed until the screen is
// there and the download comes.
async function exportScores(page) {
  await clickFrame(page, ...titleItem.score);
  for (let tries = 0; ; tries++) {
    const download = page.waitForEvent('download', { timeout: 1000 }).catch(() => null);
    await page.keyboard.type('o');
    if (await download) return download;
    if (tries === 20) throw new Error('O brought no download');
  }
}

describe('the page', () => {
  test('loads without an error and draws the title', () => playGame(async page => {
    await waitForFrame(page, 'the title with its background', shot => titleShows(shot) && backgroundShows(shot));
  }));

  test('the frame fills the page, evenly scaled; F11 asks for full screen; no touch controls', () => playGame(async page => {
    const cases = [
      { viewport: { width: 600, height: 600 }, size: [584, 600] },
      { viewport: { width: 514, height: 528 }, size: [514, 528] },  // a whole scale: nothing smoothed
      { viewport: { width: 1600, height: 1000 }, size: [973, 1000] },
      { viewport: { width: 400, height: 300 }, size: [292, 300] },
    ];
    for (const { viewport, size } of cases) {
      await page.setViewportSize(viewport);
      const box = await page.locator('#canvas').boundingBox();
      assert.deepEqual([Math.floor(box.width), Math.floor(box.height)], size, `in ${viewport.width} x ${viewport.height}`);
    }
    assert.ok(await page.locator('#controls').isHidden(), 'a desktop with a mouse gets no touch controls');
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement !== null);
    await page.keyboard.press('F11');
    await page.waitForFunction(() => document.fullscreenElement === null);
    await page.goto(`${shared.server.url}?controls`);
    await waitForFirstFrame(page);
    assert.ok(await page.locator('#controls').isVisible(), 'unless the address asks for them');
  }));

  test('music sounds, M silences it, and a hovered item still sounds', () => playGame(async page => {
    await waitForFrame(page, 'the title', titleShows);
    await clickFrame(page, 5, 5);  // browsers let a page sound after a click or key
    assert.ok(await loudestSample(page) > 0.01, 'the tune plays');
    await page.keyboard.type('m');
    await page.waitForTimeout(300);
    assert.equal(await loudestSample(page), 0, 'the tune has stopped');
    const hover = loudestSample(page);
    await pointAt(page, ...titleItem.start);
    assert.ok(await hover > 0.01, 'the hover sound plays');
  }));

  test('a click on "start" brings the board; P pauses and a key resumes', () => playGame(async page => {
    await waitForFrame(page, 'the title', titleShows);
    await clickFrame(page, ...titleItem.start);
    await waitForPlay(page);
    await page.keyboard.type('p');
    await waitForFrame(page, '"paused" over black', pausedShows);
    await page.keyboard.type('x');
    await waitForFrame(page, 'the board in play again', boardInPlay);
  }));

  test('a changed setting and a top score survive a reload; O downloads the export', () => playGame(async page => {
    await waitForFrame(page, 'the title', titleShows);
    await switchBackgroundOff(page, settingsArrow.nextGameMode);  // and 90 Seconds

    await storeTopScore(page, 'Webtester');

    await reloadGame(page);
    await waitForFrame(page, 'the title without its background', shot => titleShows(shot) && backgroundGone(shot));
    const download = await exportScores(page);
    assert.equal(download.suggestedFilename(), 'Quorel.hex');
    const lines = (await readFile(await download.path(), 'latin1')).split('\r\n');
    assert.equal(lines.length, 613, '612 lines, each ended by CR LF');
    const captions = [0, 102, 204, 306, 408, 510].map(i => lines[i]);
    assert.deepEqual(captions, ['60 Seconds', '90 Seconds', '120 Seconds', '60 Wired', '90 Wired', '120 Wired']);
    const ninetySeconds = lines.slice(103, 203);
    assert.ok(ninetySeconds.some(line => line.includes('Webtester')), 'the score stands in the 90 Seconds table');
    assert.ok(!lines.slice(1, 101).some(line => line.includes('Webtester')), 'and in no other');
  }));

  test('Esc saves and leaves with a way to play again', () => playGame(async page => {
    await waitForFrame(page, 'the title', titleShows);
    await switchBackgroundOff(page);
    await page.keyboard.press('Escape');
    const notice = page.locator('#notice');
    await notice.getByText('Quorel has ended').waitFor();
    assert.ok(await page.locator('#canvas').isHidden(), 'no dead canvas is left on the page');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Play again', '"Play again" has the focus');
    await page.keyboard.press('Enter');
    await waitForFirstFrame(page);
    await waitForFrame(page, 'the title without its background', shot => titleShows(shot) && backgroundGone(shot));
  }));

  test('Esc (or ";") in a game asks before it ends the game, which waits meanwhile', () => playGame(async page => {
    await waitForFrame(page, 'the title', titleShows);
    await clickFrame(page, ...titleItem.start);
    await waitForPlay(page);
    const question = page.locator('#ask');
    await page.keyboard.press('Escape');
    await question.getByText('Leave Quorel?').waitFor();
    await page.waitForFunction(() => Module.pageView.pause === 2);  // the game waits under the question
    assert.equal(await page.evaluate(() => document.activeElement.id), 'ask-keep', '"keep playing" has the focus');
    await page.keyboard.press('Enter');
    await waitForFrame(page, 'the board in play again', boardInPlay);
    assert.ok(await question.isHidden(), 'the question has gone');
    await page.keyboard.type(';');  // the game takes ";" for Esc
    await question.getByText('Leave Quorel?').waitFor();
    await page.keyboard.press('Escape');  // the second Esc leaves
    await page.locator('#notice').getByText('Quorel has ended').waitFor();
  }));

  test('"online submit" answers that a page cannot exchange scores', () => playGame(async page => {
    await waitForFrame(page, 'the title', titleShows);
    await page.keyboard.type('bm');  // no background behind the text, no tune over the sounds
    await clickFrame(page, ...titleItem.score);
    // "online submit": 13 characters of 16 pixels. No sound plays while
    // the screen still fades in.
    await waitForFrame(page, 'the status line', shot => Math.abs(statusLineWidth(shot) - 13 * 16) < 8);
    await waitForStill(page, scoreRows);
    const sound = loudestSample(page);
    await clickFrame(page, 257, 513);
    assert.ok(await sound > 0.01, 'the error sound plays');
    // "not in a web browser": 20 characters.
    await waitForFrame(page, 'the answer', shot => Math.abs(statusLineWidth(shot) - 20 * 16) < 8);
  }));

  // Two tabs of the site share one IndexedDB. Both are open before either
  // stores; each save merges what the other has saved. Both play without
  // background and music, which leaves the machine to the tab played in
  // (brought to the front, as a player's would be); 120 Seconds, so that
  // every solved first chapter beats the rows that earlier stores leave last.
  test('two tabs keep both their scores, and an option changed in one', () => playGame(async (first, context) => {
    const second = await openGame(context, shared.server.url);
    for (const page of [first, second]) {
      await page.bringToFront();
      await waitForFrame(page, 'the title', titleShows);
      await page.keyboard.type('bm');
      await chooseOneHundredTwentySeconds(page);
    }
    await first.bringToFront();
    await storeTopScore(first, 'Firsttab');
    await second.bringToFront();
    await storeTopScore(second, 'Secondtab');
    for (const page of [first, second]) {
      await page.bringToFront();
      await reloadGame(page);
      const names = await namesInTable(page, 2);
      const stored = names.filter(name => name !== 'Halvendor');
      assert.ok(stored.includes('Firsttab') && stored.includes('Secondtab'), `both scores in a reloaded tab: ${stored}`);
    }

    // The background back on in the first tab, saved as it ends; the
    // second has not touched it since it loaded, so its save keeps it on.
    await first.bringToFront();
    await first.keyboard.type('b');
    await waitForFrame(first, 'the background', backgroundShows);
    await first.keyboard.press('Escape');
    await first.locator('#notice').getByText('Quorel has ended').waitFor();
    await second.bringToFront();
    await backToTitle(second);
    await storeTopScore(second, 'Thirdtab');
    await reloadGame(second);
    await waitForFrame(second, 'the title with its background', shot => titleShows(shot) && backgroundShows(shot));
    const names = await namesInTable(second, 2);
    const stored = names.filter(name => name !== 'Halvendor');
    for (const name of ['Firsttab', 'Secondtab', 'Thirdtab']) assert.ok(stored.includes(name), `${name} in ${stored}`);
    assert.deepEqual(second.errors, [], 'the second tab\'s console shows no error');
  }));

  // Built without a homepage of its own, the page's is the README beside it.
  test('H opens the homepage in a new tab', () => playGame(async (page, context) => {
    const [tab] = await Promise.all([context.waitForEvent('page'), page.keyboard.type('h')]);
    await tab.waitForLoadState();
    assert.equal(tab.url(), new URL('README.html', shared.server.url).href);
    assert.equal(await tab.locator('h1').innerText(), 'Quorel');
  }));
});
