// Mouse, touch and keys reach the game through the page, at any window size: the
// canvas is letterboxed and a press on a band is no press on the canvas.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

const PANEL = 'tests/e2e/scenes/panel.json';

// The page point of a canvas point (origin at the centre, y up) in a letterboxed window.
function pagePoint(viewport, x, y) {
  const s = Math.min(viewport.width / 1280, viewport.height / 720);
  return { x: (viewport.width - 1280 * s) / 2 + (x + 640) * s, y: (viewport.height - 720 * s) / 2 + (360 - y) * s };
}

async function look(page) {
  const { output } = await page.evaluate(() => window.teller.runScript('dump'));
  return /Figure: Image ([^\s,]+)/.exec(output)[1];
}

const cases = [
  { name: 'a mouse click in a window of the canvas\'s shape', viewport: { width: 1280, height: 720 }, touch: false },
  { name: 'a mouse click in a tall window with bands above and below', viewport: { width: 1000, height: 800 }, touch: false },
  { name: 'a finger in a wide phone-like window', viewport: { width: 900, height: 400 }, touch: true },
];

test('pointer and keys reach the game', async (t) => {
  const server = await h.serve();
  for (const c of cases) {
    await t.test(c.name, async () => {
      const browser = await h.launch({ viewport: c.viewport, touch: c.touch });
      try {
        const page = await h.openGame(browser.context, h.gameAddress(server, { scene: PANEL }));
        assert.strictEqual(await look(page), 'ui/star_empty');
        const tap = async (p) => {
          if (c.touch) await page.touchscreen.tap(p.x, p.y);
          else await page.mouse.click(p.x, p.y);
          await page.waitForTimeout(100);  // a few animation frames
        };
        // A press on the band beside or above the canvas misses the button there.
        const go = pagePoint(c.viewport, 0, -100);
        const band = c.viewport.width / c.viewport.height > 16 / 9 ? { x: 2, y: go.y } : { x: go.x, y: 2 };
        if (band.x < pagePoint(c.viewport, -640, 0).x || band.y < pagePoint(c.viewport, 0, 360).y) await tap(band);
        assert.strictEqual(await look(page), 'ui/star_empty');
        await tap(go);
        assert.strictEqual(await look(page), 'ui/star_gold');
        // A typed "s" taps the on-screen S key, which stops the figure.
        await page.keyboard.type('s');
        await page.waitForTimeout(100);
        assert.strictEqual(await look(page), 'ui/star_empty');
        assert.deepStrictEqual(page.lines.filter((l) => l.startsWith('pageerror')), []);
      } finally {
        await browser.close();
      }
    });
  }
  await server.close();
});
