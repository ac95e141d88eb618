// Browser figures, in the system's headless Chromium on a local server:
//   navigation to the first frame drawn (goal under 1 s), median of several loads;
//   bytes before the first frame, gzipped (goal under 2 MB), and the total once the
//   sound, music included, has arrived;
//   the frame time (steps and drawing) of the busiest screen (goal under 8 ms).
'use strict';
const h = require('../tests/web/harness');

const LOADS = 5, FRAMES = 300;

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function frameTimes(page) {
  return page.evaluate((frames) => {
    // The page's own frames are left out: every step here is driven by hand.
    const times = [];
    let now = performance.now();
    for (let i = 0; i < frames; ++i) {
      now += 1000 / 60;
      const t0 = performance.now();
      window.Module._tr_frame(now);
      // The canvas's commands are carried out when its pixels are read.
      window.Module.canvas.getContext('2d').getImageData(0, 0, 1, 1);
      times.push(performance.now() - t0);
    }
    return times;
  }, FRAMES);
}

(async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const firsts = [];
    let before = 0, total = 0, requests = 0;
    for (let i = 0; i < LOADS; ++i) {
      server.served.length = 0;
      const page = await h.openGame(browser.context, h.gameAddress(server, { seed: 1 }));
      firsts.push(await page.evaluate(() => window.trFirstFrame));
      const at = await page.evaluate(() => window.trFirstFrameAt);
      const clips = await page.evaluate(() => Object.keys(JSON.parse(new TextDecoder().decode(window.Module.FS.readFile('/web/clips.json')))).length);
      await page.waitForFunction((n) => performance.getEntriesByType('resource').filter((r) => r.name.endsWith('.mp3')).length >= n,
                                 clips, { timeout: 30000 });
      await page.waitForTimeout(200);
      const early = server.served.filter((s) => s.at <= at);
      before = early.reduce((n, s) => n + s.gzipped, 0);
      requests = early.length;
      total = server.served.reduce((n, s) => n + s.gzipped, 0);
    }
    console.log(`browser: navigation to first frame, median of ${LOADS}: ${median(firsts).toFixed(0)} ms (goal < 1000 ms); all: ${firsts.map((x) => x.toFixed(0)).join(', ')}`);
    console.log(`browser: before the first frame: ${(before / 1024).toFixed(0)} KiB gzipped in ${requests} requests (goal < 2048 KiB); with all sound and music: ${(total / 1024).toFixed(0)} KiB`);

    for (const [name, options] of [['main menu', {}], ['busy screen (150 sprites, 30 texts)', { scene: 'bench/busy_screen.json' }]]) {
      const page = await h.openGame(browser.context, h.gameAddress(server, options));
      await frameTimes(page);  // rasters and texts made once
      const times = await frameTimes(page);
      const mean = times.reduce((a, b) => a + b, 0) / times.length;
      const p95 = [...times].sort((a, b) => a - b)[Math.floor(times.length * 0.95)];
      console.log(`browser: frame of the ${name}: mean ${mean.toFixed(2)} ms, 95th percentile ${p95.toFixed(2)} ms over ${FRAMES} frames (goal < 8 ms)`);
    }
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('bench/web.js: ' + e.message);
  process.exit(1);
});
