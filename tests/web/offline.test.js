// The web bundle (tools/package/package web) as a player gets it: served once, then the
// server stopped, and the game starts and plays the first cash-machine level from its
// service worker. A new version published later installs beside the running one, which
// plays on, and takes over at the next load.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const h = require('./harness');

const LEVEL = 'tests/e2e/scripts/atm_level.txt';

function makeBundle(work) {
  const native = path.dirname(process.env.TR_TELLER_RUSH || path.join(h.REPO, 'build', 'debug', 'teller-rush'));
  const zip = childProcess.execFileSync(path.join(h.REPO, 'tools', 'package', 'package'),
    ['web', h.SITE, path.join(work, 'out'), native], { encoding: 'utf8' }).trim();
  const site = path.join(work, 'site');
  childProcess.execFileSync('unzip', ['-q', zip, '-d', site]);
  return site;
}

// The page's service worker caches, and the version its sw.js names.
async function cacheNames(page) { return page.evaluate(() => caches.keys()); }
function swVersion(site) { return /const VERSION = '([^']+)'/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]; }

async function playLevel(page, server) {
  const address = h.gameAddress(server, { seed: 7, script: LEVEL });
  await h.openGame(page.context(), address);
  await page.waitForFunction(() => window.Module.scriptResults && window.Module.scriptResults.length > 0, null,
                             { timeout: 120000 });
  const report = await page.evaluate(() => window.Module.scriptResults[0]);
  assert.ok(report.ok, report.error);
  assert.deepStrictEqual(page.lines.filter((l) => l.startsWith('pageerror')), []);
}

async function refused(url) {
  try { await fetch(url); return false; } catch (e) { return true; }
}

test('the bundle plays offline after one visit, and a new version takes over at the next load', async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tr-offline-'));
  const browser = await h.launch();
  try {
    const site = makeBundle(work);
    const version = swVersion(site);
    let server = await h.serve({ root: site });
    const port = Number(new URL(server.url).port);
    const page = await h.openGame(browser.context, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => !!navigator.serviceWorker.controller);
    // The level's script is a file of the site like any other: fetched once, kept.
    await page.evaluate((u) => fetch(u).then((r) => r.text()), '/repo/' + LEVEL);
    assert.deepStrictEqual(await cacheNames(page), ['teller-rush-' + version]);
    await server.close();
    assert.ok(await refused(server.url), 'the server still answers');

    // Offline: the page, the program, its content and sound all come from the cache.
    await playLevel(page, server);

    // Version two: the same game under another version name, with a mark on its page.
    const next = path.join(work, 'next');
    fs.cpSync(site, next, { recursive: true });
    const nextVersion = version + '.next';
    const sw = path.join(next, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(`const VERSION = '${version}'`, `const VERSION = '${nextVersion}'`));
    const index = path.join(next, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<title>', '<meta name="tr-published" content="next">\n<title>'));
    server = await h.serve({ root: next, port });
    await page.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      await r.update();
      const worker = r.installing || r.waiting;
      if (worker && worker.state !== 'installed')
        await new Promise((done) => worker.addEventListener('statechange', () => worker.state === 'installed' && done()));
    });
    // Published and cached, but the page open still plays the version it started with.
    assert.deepStrictEqual((await cacheNames(page)).sort(), ['teller-rush-' + version, 'teller-rush-' + nextVersion].sort());
    // Its files still come from its own cache, though the server now has the new ones.
    assert.strictEqual(await page.evaluate(() => document.querySelector('meta[name=tr-published]')), null);
    const served = await page.evaluate(() => fetch('index.html').then((r) => r.text()));
    assert.ok(!served.includes('tr-published'), 'the running version was handed the new page');

    // The next load is the new version; its cache replaces the old one, and it too plays offline.
    await page.reload();
    await page.waitForFunction(() => !!document.querySelector('meta[name=tr-published]'), null, { timeout: 30000 });
    assert.deepStrictEqual(await cacheNames(page), ['teller-rush-' + nextVersion]);
    await page.evaluate((u) => fetch(u).then((r) => r.text()), '/repo/' + LEVEL);
    await server.close();
    // From a fresh save again, so that the same level plays from its start.
    await page.evaluate(() => localStorage.clear());
    await playLevel(page, server);
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
});
