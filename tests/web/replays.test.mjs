// Replays in the page, the same files as on the desktop: every golden replay
// (recorded by the desktop program) chosen on the page is checked by the
// page's own build to the figures tests/replays/goldens.txt pins, and starts a
// game on its boards; a game played in the page keeps a replay that O offers
// for download and that the desktop program verifies.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import {
  brightness, clickFrame, countPixels, launchChromium, openGameInNewContext, pointAt, serveSite, waitForFrame,
} from './game_page.mjs';

const goldenFolder = resolve('../replays');
// The desktop program of the normal build (scripts/test.sh names its folder).
const desktop = join(resolve(process.env.QUOREL_DESKTOP_BUILD || '../../build-test'), 'src', 'quorel');

const logo = [80, 45, 435, 130];
const congratulation = [150, 160, 365, 182];
const gameOver = [200, 290, 315, 315];
const board = [201, 160, 313, 272];
const nameEntryShows = shot => countPixels(shot, congratulation, p => brightness(p) > 200) > 600;
const titleShows = shot => countPixels(shot, logo, p => brightness(p) > 180) > 2000 && !nameEntryShows(shot);
const titleGone = shot => countPixels(shot, logo, p => brightness(p) > 180) < 100;
const gameOverShows = shot => countPixels(shot, gameOver, p => brightness(p) > 200) > 100;
const boardInPlay = shot => countPixels(shot, board, ([r, , b]) => b - r > 40) > 0;

async function goldens() {
  const lines = (await readFile(join(goldenFolder, 'goldens.txt'), 'utf8')).split('\n');
  return lines.filter(line => line && !line.startsWith('#')).map(line => {
    const [name, mode, chapters, score, lastFrame] = line.trim().split(/\s+/);
    return { name, mode: Number(mode), chapters: Number(chapters), score: Number(score), lastFrame };
  });
}

let server;
let browser;
before(async () => {
  server = await serveSite();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function inPage(play) {
  const { context, page } = await openGameInNewContext(browser, server.url, { acceptDownloads: true });
  try {
    await play(page);
    assert.deepEqual(page.errors, [], 'the console shows no error');
  } finally {
    await context.close();
  }
}

// What the page says beside its replay link once the game has checked it.
async function checkedLine(page) {
  await page.waitForFunction(() => /: (matches|does not match)|^(cut short|damaged|recorded by|made by|not a replay)/
    .test(document.getElementById('replay-said').textContent), null, { timeout: 60000 });
  return page.locator('#replay-said').textContent();
}

// The square on every place of the chapter-1 board, one click each: one of
// them is the pattern's.
async function solveFirstChapter(page) {
  await pointAt(page, 257, 216);
  await waitForFrame(page, 'the board in play', boardInPlay);
  for (let row = 0; row < 5; row++) {
    for (let column = 0; column < 5; column++) await clickFrame(page, 201 + 16 * column + 24, 160 + 16 * row + 24);
  }
}

describe('replays in the page', () => {
  test('every golden replay checks to its figures, and starts a game on its boards', async () => {
    for (const golden of await goldens()) {
      await inPage(async page => {
        await waitForFrame(page, 'the title', titleShows);
        await page.setInputFiles('#replay-file', join(goldenFolder, golden.name + '.qrp'));
        const line = await checkedLine(page);
        assert.match(line, /: matches$/, `${golden.name}: ${line}`);
        assert.ok(line.includes(`${golden.chapters} chapters, ${golden.score} points`), `${golden.name}: ${line}`);
        assert.ok(line.includes(`last frame ${golden.lastFrame}`), `${golden.name}: ${line}`);
        await waitForFrame(page, 'the challenge begun', titleGone);
      });
    }
  });

  test('a damaged replay is said so and starts nothing', () => inPage(async page => {
    await waitForFrame(page, 'the title', titleShows);
    await page.setInputFiles('#replay-file', { name: 'bad.qrp', mimeType: 'application/octet-stream',
      buffer: Buffer.from('QRPL\x01\x0cquorel v1.05') });  // and nothing after the version
    assert.equal(await checkedLine(page), 'cut short');
    await page.waitForTimeout(1000);
    await waitForFrame(page, 'the title still', titleShows);
  }));

  test('a game played in the page keeps a replay that O offers and the desktop verifies', () => inPage(async page => {
    await waitForFrame(page, 'the title', titleShows);
    await clickFrame(page, 257, 195);  // "start"
    await solveFirstChapter(page);
    await page.keyboard.press('Backspace');
    await waitForFrame(page, '"GAME OVER"', gameOverShows, 30000);
    await page.keyboard.press('Enter');
    await waitForFrame(page, 'the name entry', nameEntryShows);
    await page.keyboard.type('Pager');
    await page.keyboard.press('Enter');
    await waitForFrame(page, 'the title after the name entry', titleShows);

    await clickFrame(page, 257, 297);  // "score"
    for (let tries = 0; tries < 20 && await page.locator('#replay-downloads a').count() === 0; tries++) {
      await page.keyboard.type('o');
      await page.waitForTimeout(500);
    }
    const link = page.locator('#replay-downloads a').first();
    assert.match(await link.textContent(), /^Quorel-60-Seconds-\d{8}-\d{6}-\d+-[0-9a-f]{8}\.qrp$/);
    const download = page.waitForEvent('download');
    await link.click();
    const folder = await mkdtemp(join(tmpdir(), 'quorel-page-replay-'));
    try {
      const file = join(folder, (await download).suggestedFilename());
      await (await download).saveAs(file);
      const { stdout } = await promisify(execFile)(desktop, ['--verify', file], { cwd: folder });
      assert.match(stdout.trim(), /60 Seconds, 1 chapters, \d+ points, row Pager .*: matches$/);
    } finally {
      await rm(folder, { recursive: true, force: true });
    }
  }));
});
