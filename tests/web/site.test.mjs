// The site as a host serves it: compressed where the browser takes it (by
// `scripts/web.sh serve`, and by lighttpd with the configuration the README
// shows), installable as an app, playing offline after one visit, and
// replaced whole by the next build, never mixed with it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { chromium } from 'playwright-core';
import { chromiumArgs, chromiumPath, openGame, serveSite, site, waitForFirstFrame, waitInPage } from './game_page.mjs';

const readme = new URL('../../README.md', import.meta.url);
const workerTemplate = new URL('../../web/sw.js.in', import.meta.url);
const workerWriter = new URL('../../cmake/WebSite.cmake', import.meta.url);
const lighttpd = '/usr/sbin/lighttpd';

// One GET, its body as sent (not decoded).
function fetchRaw(url, acceptEncoding) {
  return new Promise((done, fail) => {
    get(url, { headers: { 'Accept-Encoding': acceptEncoding } }, response => {
      const parts = [];
      response.on('data', part => parts.push(part));
      response.on('end', () => done({ headers: response.headers, status: response.statusCode, body: Buffer.concat(parts) }));
    }).on('error', fail);
  });
}

const decoders = { br: brotliDecompressSync, gzip: gunzipSync };
const types = {
  'quorel.wasm': 'application/wasm', 'quorel.js': 'text/javascript', 'index.html': 'text/html',
  'sw.js': 'text/javascript', 'manifest.webmanifest': 'application/manifest+json',
};

// Each text file in brotli, in gzip and plain, as the browser asks, with
// its own type; each decodes to the file's own bytes.
async function assertServedCompressed(base, what) {
  for (const [name, type] of Object.entries(types)) {
    const plain = readFileSync(join(site, name));
    for (const [asked, sent] of [['gzip, deflate, br', 'br'], ['gzip, deflate', 'gzip'], ['identity', undefined]]) {
      const { headers, status, body } = await fetchRaw(new URL(name, base), asked);
      assert.equal(status, 200, `${what}: ${name}`);
      assert.equal(headers['content-encoding'], sent, `${what}: ${name} asked with ${asked}`);
      assert.ok(headers['content-type'].startsWith(type), `${what}: ${name} is sent as ${headers['content-type']}`);
      assert.match(headers.vary ?? '', /Accept-Encoding/, `${what}: ${name} says its encoding depends on the asking`);
      assert.ok((sent ? decoders[sent](body) : body).equals(plain), `${what}: ${name} in ${sent} is the file's bytes`);
      if (sent) assert.ok(body.length < plain.length, `${what}: ${name} in ${sent} is smaller`);
    }
  }
}

test('scripts/web.sh serve sends the compressed copies with their encoding', async () => {
  const server = await serveSite();
  try {
    await assertServedCompressed(server.url, 'web.sh serve');
  } finally {
    server.close();
  }
});

// The README's configuration, as it stands there, but for the folder and the
// port, and run as the user the test runs as.
function readmeConfiguration(folder, port) {
  const text = readFileSync(readme, 'utf8');
  const block = text.match(/```lighttpd\n([\s\S]*?)```/);
  assert.ok(block, 'the README shows a lighttpd configuration');
  return block[1]
    .replace(/^server\.document-root = .*$/m, `server.document-root = "${folder}"`)
    .replace(/^server\.port = .*$/m, `server.port = ${port}`)
    .replace(/^server\.(username|groupname) = .*$/mg, '');
}

test('lighttpd, with the README\'s configuration, sends the site as web.sh serve does', async t => {
  if (!existsSync(lighttpd)) {
    t.skip(`no ${lighttpd}`);
    return;
  }
  const scratch = mkdtempSync(join(tmpdir(), 'quorel-lighttpd-'));
  const port = 20000 + Math.floor(Math.random() * 20000);
  const configuration = join(scratch, 'lighttpd.conf');
  writeFileSync(configuration, readmeConfiguration(site, port));
  execFileSync(lighttpd, ['-tt', '-f', configuration]);
  const server = spawn(lighttpd, ['-D', '-f', configuration], { stdio: 'ignore' });
  try {
    const base = `http://127.0.0.1:${port}/`;
    for (let tries = 0; ; tries++) {
      try {
        await fetchRaw(base, 'identity');
        break;
      } catch (error) {
        if (tries === 50) throw error;
        await new Promise(done => setTimeout(done, 100));
      }
    }
    await assertServedCompressed(base, 'lighttpd');
    const { headers } = await fetchRaw(new URL('sw.js', base), 'identity');
    assert.equal(headers['cache-control'], 'no-cache', 'the service worker is checked on every visit');
  } finally {
    server.kill();
    rmSync(scratch, { recursive: true, force: true });
  }
});

// --- installing and playing offline -----------------------------------------------

// The site's plain files in a folder of the test's own, served as web.sh does.
function copySite() {
  const folder = mkdtempSync(join(tmpdir(), 'quorel-site-'));
  cpSync(site, folder, { recursive: true, filter: name => !/\.(gz|br)$/.test(name) });
  return folder;
}

// A build of the site, as the build writes it: its files changed, then its
// service worker written for them.
function buildAgain(folder, marker) {
  const index = join(folder, 'index.html');
  writeFileSync(index, readFileSync(index, 'utf8').replace('</body>', `<!-- ${marker} -->\n</body>`));
  execFileSync('cmake', [`-DSITE=${folder}`, `-DTEMPLATE=${workerTemplate.pathname}`, '-P', workerWriter.pathname]);
  return readFileSync(join(folder, 'sw.js'), 'utf8').match(/const version = '(\w+)'/)[1];
}

function versionOf(folder) {
  return readFileSync(join(folder, 'sw.js'), 'utf8').match(/const version = '(\w+)'/)[1];
}

// Once the page's service worker is active and its build kept whole.
function waitForOffline(page, version) {
  return waitInPage(page, 'its service worker active', async version => {
    const registration = await navigator.serviceWorker.getRegistration();
    return Boolean(registration?.active) && (await caches.keys()).includes(`quorel-${version}`);
  }, version);
}

async function builds(page) {
  return page.evaluate(() => caches.keys());
}

// In a browser profile on the disk: a private window installs nothing.
test('the page installs, plays offline after one visit, and a new build replaces the old one whole', async () => {
  const folder = copySite();
  const profile = mkdtempSync(join(tmpdir(), 'quorel-profile-'));
  const server = await serveSite(folder);
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath, args: chromiumArgs, viewport: { width: 600, height: 600 },
  });
  try {
    const first = versionOf(folder);
    let page = await openGame(context, server.url, context.pages()[0]);
    await waitForOffline(page, first);
    const session = await context.newCDPSession(page);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'Chromium finds nothing that keeps the page from being installed');
    const { data } = await session.send('Page.getAppManifest');
    const manifest = JSON.parse(data);
    assert.equal(manifest.display, 'standalone');
    assert.deepEqual(manifest.icons.map(icon => icon.sizes), ['192x192', '512x512', '512x512']);

    await context.setOffline(true);
    await page.reload();
    await waitForFirstFrame(page);
    assert.deepEqual(page.errors, [], 'offline, the page plays as it did');
    await context.setOffline(false);

    // A build half laid out: the new service worker, but a file of another
    // build beside it. It is not taken; the page keeps its build.
    buildAgain(folder, 'the second build');
    writeFileSync(join(folder, 'page_fit.js'), `${readFileSync(join(folder, 'page_fit.js'), 'utf8')}\n// half\n`);
    await page.reload();
    await waitForFirstFrame(page);
    const refused = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      await registration.update().catch(() => {});
      const worker = registration.installing || registration.waiting;
      if (!worker) return 'no new worker';
      return new Promise(done => worker.addEventListener('statechange', () => {
        if (worker.state === 'redundant' || worker.state === 'installed') done(worker.state);
      }));
    });
    assert.notEqual(refused, 'installed', 'a service worker whose files are not all its own is never installed');
    assert.deepEqual(await builds(page), [`quorel-${first}`], 'the first build stays, alone');
    assert.ok(!(await page.content()).includes('the second build'), 'and the page is the first build\'s');

    // The second build laid out whole: it is kept beside the first while a
    // page of the first is open, and takes over once none is.
    const second = buildAgain(folder, 'the second build, whole');
    await page.reload();
    await waitForFirstFrame(page);
    await waitInPage(page, 'the second build waiting', async () =>
      Boolean((await navigator.serviceWorker.getRegistration())?.waiting));
    await page.close();
    // The waiting build takes over a moment after the last page of the first
    // has closed. A page opened within that moment is still the first
    // build's, and holds the second back until it closes too (a reload does
    // not let it go), so such a page is closed again and another opened.
    for (let tries = 0; ; tries++) {
      page = await openGame(context, server.url);
      if ((await page.content()).includes('the second build, whole')) break;
      assert.ok(tries < 20, 'the second build takes over');
      await page.close();
      await new Promise(done => setTimeout(done, 250));
    }
    await waitInPage(page, 'the second build alone', async version =>
      (await caches.keys()).join() === `quorel-${version}`, second);
    const script = await page.evaluate(() => fetch('page_fit.js').then(answer => answer.text()));
    assert.equal(script, readFileSync(join(folder, 'page_fit.js'), 'utf8'), 'every file is the second build\'s');
    assert.deepEqual(page.errors, [], 'the console shows no error');
  } finally {
    await context.close();
    server.close();
    rmSync(folder, { recursive: true, force: true });
    rmSync(profile, { recursive: true, force: true });
  }
});
