// The same frame drawn by the browser's canvas and by the headless software renderer:
// they agree but for the edges of glyphs and curves, so a drawing fault in either shows.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

// A channel off by more than this counts the pixel as different.
const TOLERANCE = 40;
const cases = [
  // Measured on the bank-front menu: 0.89% of pixels differ (glyph and curve edges), mean
  // difference 1.41 steps of 255; one missing button would add over 2%.
  { name: 'the main menu', script: 'tests/e2e/scripts/main_menu.txt', picture: 'main_menu.png', share: 0.015, mean: 2.0 },
  // Measured: 0.11% of pixels, mean 0.29; 0.38%, mean 1.28 (the dimmed hall under the
  // popup rounds differently); 0.07%, mean 0.57.
  { name: 'the level selection', script: 'tests/web/scripts/level_screens.txt', picture: 'level_select.png', share: 0.006, mean: 0.8 },
  { name: 'the level target', script: 'tests/web/scripts/level_screens.txt', picture: 'level_target.png', share: 0.01, mean: 2.5 },
  { name: 'the bank hall with its HUD', script: 'tests/web/scripts/level_screens.txt', picture: 'level_hall.png', share: 0.005, mean: 1.2 },
  // Turned and faded sprites, outlined and tinted texts over a flat backdrop. Measured:
  // 2.67% of pixels differ, mean 2.88 steps; a missing row of sprites would add 6.7%.
  { name: 'a busy screen', scene: 'bench/busy_screen.json', script: 'tests/web/scripts/still_frame.txt', picture: 'frame.png',
    share: 0.04, mean: 4.0 },
  // Each fill method, origin and direction, tint, fade, turn, mirror, kept shape, z order,
  // wrapped and outlined text. Measured: 0.50% of pixels differ, mean 0.53 steps; the three
  // radial fills missing would add 1.8%, a half-height fill from the wrong end 0.5%.
  { name: 'every way a picture is drawn', scene: 'tests/web/scenes/looks.json', script: 'tests/web/scripts/still_frame.txt',
    picture: 'frame.png', share: 0.01, mean: 1.0, file: 'looks.png' },
];

test('the browser draws the frame the headless renderer draws', async (t) => {
  const server = await h.serve();
  try {
    for (const c of cases) {
      await t.test(c.name, async () => {
        // Each case starts on a fresh save, as its headless run does.
        const browser = await h.launch();
        try {
          const headless = h.headlessPicture(c.scene, c.script, c.picture);
          const { page, report } = await h.runScript(browser.context, server, { scene: c.scene, script: c.script });
          assert.ok(report.ok, report.error);
          const inPage = await page.evaluate((name) => window.teller.pictures()[name], c.picture);
          assert.ok(inPage, `the page kept no picture ${c.picture}`);
          const d = await h.comparePictures(page, inPage, headless, TOLERANCE);
          if (process.env.TR_PICTURES) {
            for (const [who, data] of [['browser', inPage], ['headless', headless]])
              fs.writeFileSync(path.join(process.env.TR_PICTURES, who + '-' + (c.file || c.picture)), Buffer.from(data.split(',')[1], 'base64'));
          }
          console.log(`${c.name}: ${(d.share * 100).toFixed(2)}% of pixels differ, mean ${d.mean.toFixed(2)} steps`);
          assert.deepStrictEqual([d.width, d.height], [1280, 720], JSON.stringify(d));
          assert.ok(d.share <= c.share, `${(d.share * 100).toFixed(2)}% of pixels differ (at most ${c.share * 100}%)`);
          assert.ok(d.mean <= c.mean, `mean difference ${d.mean.toFixed(2)} (at most ${c.mean})`);
        } finally {
          await browser.close();
        }
      });
    }
  } finally {
    await server.close();
  }
});
