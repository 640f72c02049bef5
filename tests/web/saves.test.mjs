// Nothing is lost: an option changed a second ago is in the browser's
// storage, whether the page is reloaded, the browser closed, or the browser
// killed in the middle of a game. Each case keeps its own browser profile
// on the disk, as a player's browser does.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import {
  brightness, chromiumArgs, chromiumPath, clickFrame, countPixels, openGame, pointAt, serveSite, waitForFrame,
} from './game_page.mjs';

const logo = [80, 45, 435, 130];
const backgroundOnly = [5, 400, 45, 480];
const board = [201, 160, 313, 272];
const titleShows = shot => countPixels(shot, logo, p => brightness(p) > 180) > 2000;
const backgroundShows = shot => titleShows(shot) && countPixels(shot, backgroundOnly, p => brightness(p) > 20) > 1500;
const backgroundGone = shot => titleShows(shot) && countPixels(shot, backgroundOnly, p => brightness(p) > 8) === 0;
const boardInPlay = shot => countPixels(shot, board, ([r, , b]) => b - r > 40) > 0;
const viewport = { width: 600, height: 600 };

let server;
before(async () => {
  server = await serveSite();
});
after(() => server?.close());

async function inProfile(run) {
  const profile = mkdtempSync(join(tmpdir(), 'quorel-profile-'));
  try {
    await run(profile);
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

async function openInProfile(profile) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, args: chromiumArgs, viewport,
  });
  const page = await openGame(context, server.url, context.pages()[0]);
  return { context, page };
}

// B switches the background; the change shows on the title, and a second
// later it is saved (the page saves an option as it changes).
async function switchBackground(page, on) {
  await page.keyboard.type('b');
  await waitForFrame(page, on ? 'the background' : 'no background', on ? backgroundShows : backgroundGone);
  await page.waitForTimeout(1000);
}

// A browser of its own on the profile, which the test can kill as a crash
// or a power cut would: every process of it at once.
async function startOwnBrowser(profile) {
  const browser = spawn(chromiumPath, [...chromiumArgs, '--headless', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, 'about:blank'], { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  const address = await new Promise((done, fail) => {
    let written = '';
    browser.stderr.on('data', data => {
      written += data;
      const found = written.match(/DevTools listening on (ws:\S+)/);
      if (found) done(found[1]);
    });
    browser.once('exit', () => fail(new Error(`chromium ended: ${written}`)));
  });
  const connection = await chromium.connectOverCDP(address);
  const context = connection.contexts()[0];
  const page = await openGame(context, server.url, context.pages()[0]);
  await page.setViewportSize(viewport);
  return { page, kill: () => process.kill(-browser.pid, 'SIGKILL'), ended: new Promise(done => browser.once('exit', done)) };
}

test('an option changed is kept through a reload and a closed browser', () => inProfile(async profile => {
  let { context, page } = await openInProfile(profile);
  try {
    await waitForFrame(page, 'the title', backgroundShows);
    await switchBackground(page, false);
    await page.reload();
    await waitForFrame(page, 'the title, after a reload, without its background', backgroundGone);
    await switchBackground(page, true);
    assert.deepEqual(page.errors, [], 'the console shows no error');
  } finally {
    await context.close();
  }
  ({ context, page } = await openInProfile(profile));
  try {
    await waitForFrame(page, 'the title, in the browser opened again, with its background', backgroundShows);
  } finally {
    await context.close();
  }
}));

test('an option changed is kept when the browser is killed during a game', () => inProfile(async profile => {
  const first = await startOwnBrowser(profile);
  try {
    await waitForFrame(first.page, 'the title', backgroundShows);
    await switchBackground(first.page, false);
    await clickFrame(first.page, 257, 195);
    await pointAt(first.page, 257, 216);
    await waitForFrame(first.page, 'the board in play', boardInPlay);
  } finally {
    first.kill();
    await first.ended;
  }
  const second = await startOwnBrowser(profile);
  try {
    await waitForFrame(second.page, 'the title, after the kill, without its background', backgroundGone);
  } finally {
    second.kill();
    await second.ended;
  }
}));
