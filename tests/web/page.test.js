// The page around the game: it fills the window once the first frame is up, and a
// browser without WebAssembly gets a clear message instead of a blank page.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

test('the page shows the game, or says why it cannot', async (t) => {
  const server = await h.serve();
  try {
    await t.test('the game fills the window and the loading bar is gone', async () => {
      const browser = await h.launch({ viewport: { width: 1000, height: 600 } });
      try {
        const page = await h.openGame(browser.context, server.url);
        const shown = await page.evaluate(() => ({
          canvas: [window.Module.canvas.clientWidth, window.Module.canvas.clientHeight],
          loading: document.getElementById('loading').hidden,
          title: document.title,
        }));
        assert.deepStrictEqual(shown, { canvas: [1000, 600], loading: true, title: 'Teller Rush' });
      } finally {
        await browser.close();
      }
    });
    await t.test('a hidden tab gets no frames and starts again when shown', async () => {
      const browser = await h.launch();
      try {
        const page = await h.openGame(browser.context, server.url);
        const frames = () => page.evaluate(() => window.Module.trw.frame);
        const show = (hidden) => page.evaluate((hidden) => {
          Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
          document.dispatchEvent(new Event('visibilitychange'));
        }, hidden);
        await show(true);
        await page.waitForTimeout(100);
        const away = await frames();
        await page.waitForTimeout(300);
        assert.strictEqual(await frames(), away, 'frames were drawn while the tab was hidden');
        await show(false);
        await page.waitForFunction((n) => window.Module.trw.frame > n + 5, away);
      } finally {
        await browser.close();
      }
    });
    await t.test('without WebAssembly a message says what is needed', async () => {
      const browser = await h.launch();
      try {
        server.served.length = 0;
        await browser.context.addInitScript(() => { delete window.WebAssembly; });
        const page = browser.context.pages()[0];
        await page.goto(server.url);
        const text = await page.textContent('#message');
        assert.match(text, /needs a browser that runs WebAssembly/);
        assert.ok(!server.served.some((s) => s.path.endsWith('.wasm')), 'the program was fetched all the same');
      } finally {
        await browser.close();
      }
    });
  } finally {
    await server.close();
  }
});
