// What the browser tests and benchmarks share: a local server for the built page (and
// the repository's test files under /repo/), and the system's Chromium driven headless.
'use strict';
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { chromium } = require('playwright-core');

const REPO = path.resolve(__dirname, '..', '..');
const SITE = process.env.TR_WEB_SITE || path.join(REPO, 'build', 'web');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.mp3': 'audio/mpeg', '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Bodies no file holds: two megabytes sent in pieces (a page past the fetch size cap),
// and text that is not UTF-8. True when `rel` named one.
function generated(rel, res) {
  if (rel === '/generated/big') {
    res.writeHead(200, { 'Content-Type': 'text/plain; charset=utf-8', 'Cache-Control': 'no-store' });
    res.on('error', () => {});
    let left = 2 << 20;
    const piece = 'x'.repeat(64 * 1024);
    (function more() {
      while (left > 0 && !res.destroyed) {
        left -= piece.length;
        if (!res.write(piece)) { res.once('drain', more); return; }
      }
      res.end();
    })();
    return true;
  }
  if (rel === '/generated/latin1') {
    res.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
    res.end(Buffer.from([0x43, 0x61, 0x66, 0xe9, 0x20, 0x6f, 0x6b]));
    return true;
  }
  return false;
}

// Serves SITE (or `root`) at / and the repository at /repo/, only files inside them, on a
// free port of the loopback address (or `port`). Every response is recorded with its gzipped size.
function serve({ root: site = SITE, port = 0 } = {}) {
  if (!fs.existsSync(path.join(site, 'index.html')) || !fs.existsSync(path.join(site, 'teller-rush.wasm')))
    throw new Error(`no browser build in ${site}: run make web first`);
  const served = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let root = site, rel = decodeURIComponent(url.pathname);
    if (rel.startsWith('/repo/')) { root = REPO; rel = rel.slice(5); }
    if (generated(rel, res)) return;
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(root, '.' + rel);
    if (!file.startsWith(root + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404); res.end('not found'); return; }
      served.push({ path: url.pathname, bytes: body.length, gzipped: zlib.gzipSync(body).length, at: Date.now() });
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => {
    resolve({ url: `http://127.0.0.1:${server.address().port}/`, served, 
              // Stopped at once: kept-alive connections of the browser go too.
              close: () => new Promise((r) => { server.close(r); server.closeAllConnections(); }) });
  }));
}

function chromiumPath() {
  if (process.env.TR_CHROMIUM) return process.env.TR_CHROMIUM;
  for (const p of ['/usr/bin/chromium', '/usr/bin/chromium-browser']) if (fs.existsSync(p)) return p;
  return childProcess.execSync('command -v chromium', { encoding: 'utf8' }).trim();
}

// A fresh profile every time, nothing fetched from outside.
async function launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tr-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: options.viewport || { width: 1280, height: 720 },
    deviceScaleFactor: options.scale || 1,
    hasTouch: !!options.touch,
    isMobile: !!options.mobile,
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

// Opens the game and waits for its first frame; console lines are kept on page.lines.
async function openGame(context, address, { timeout = 30000 } = {}) {
  const page = context.pages()[0] || await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  await page.goto(address);
  try {
    await page.waitForFunction(() => (window.teller && window.teller.started()) ||
                                     !document.getElementById('message').hidden, null, { timeout });
  } catch (e) {
    throw new Error(`the game did not show its first frame at ${address}:\n${page.lines.join('\n')}`);
  }
  const message = await page.evaluate(() => document.getElementById('message').hidden ? '' : document.getElementById('message').textContent);
  if (message) throw new Error(`the page says: ${message}\n${page.lines.join('\n')}`);
  return page;
}

// The page's address for a run: repository files are given by their path in the repository.
function gameAddress(server, { seed = 7, scene, script, frames } = {}) {
  const q = new URLSearchParams();
  if (seed !== undefined) q.set('seed', String(seed));
  if (frames !== undefined) q.set('frames', String(frames));
  if (scene) q.set('scene', '/repo/' + scene);
  if (script) q.set('script', '/repo/' + script);
  return server.url + '?' + q.toString();
}

// Runs a script in the page as the headless runner would; its report and the page.
async function runScript(context, server, options) {
  const page = await openGame(context, gameAddress(server, options));
  await page.waitForFunction(() => window.Module.scriptResults && window.Module.scriptResults.length > 0);
  const report = await page.evaluate(() => window.Module.scriptResults[0]);
  return { page, report };
}

// Compares two PNGs (data addresses) in the page: the share of pixels where some
// channel differs by more than `tolerance` steps, and the mean difference per channel.
async function comparePictures(page, a, b, tolerance) {
  return page.evaluate(async ([a, b, tolerance]) => {
    const load = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.naturalWidth;
      c.height = img.naturalHeight;
      const x = c.getContext('2d');
      x.drawImage(img, 0, 0);
      return x.getImageData(0, 0, c.width, c.height);
    };
    const [p, q] = await Promise.all([load(a), load(b)]);
    if (p.width !== q.width || p.height !== q.height) return { sizes: [p.width, p.height, q.width, q.height] };
    let differing = 0, total = 0;
    for (let i = 0; i < p.data.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(p.data[i + k] - q.data[i + k]);
        total += d;
        if (d > worst) worst = d;
      }
      if (worst > tolerance) ++differing;
    }
    const pixels = p.width * p.height;
    return { share: differing / pixels, mean: total / (pixels * 3), width: p.width, height: p.height };
  }, [a, b, tolerance]);
}

// The picture a headless run of this build writes: the script (a path in the repository,
// or an absolute one) on a fresh save with seed 7, and the scene if given.
function headlessPicture(scene, script, picture) {
  const program = process.env.TR_TELLER_RUSH || path.join(REPO, 'build', 'release', 'teller-rush');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tr-headless-'));
  try {
    const args = ['--headless', '--seed', '7', '--data-dir', path.join(dir, 'data'), '--script', path.resolve(REPO, script)];
    if (scene) args.push('--scene', path.join(REPO, scene));
    childProcess.execFileSync(program, args,
                              { cwd: dir, stdio: 'pipe', env: { ...process.env, SDL_AUDIODRIVER: 'dummy', SDL_VIDEODRIVER: 'dummy' } });
    return 'data:image/png;base64,' + fs.readFileSync(path.join(dir, picture)).toString('base64');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

module.exports = { REPO, SITE, serve, launch, openGame, gameAddress, runScript, comparePictures, headlessPicture, chromium, chromiumPath };
