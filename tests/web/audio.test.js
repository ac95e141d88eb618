// Sound in the page: the sound manager's four channels on Web Audio, silent until the
// player's first tap as browsers require, then running; every clip arrives and decodes.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

test('sound waits for the first tap, then plays on the four channels', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const page = await h.openGame(browser.context, h.gameAddress(server));
    const state = () => page.evaluate(() => ({
      channels: window.Module.trw.channels.filter(Boolean).length,
      unlocked: window.Module.trw.unlocked,
      running: !!window.Module.trw.audio && window.Module.trw.audio.state === 'running',
    }));
    // Whether a headless browser would let a context run unasked varies; the page does not ask.
    const first = await state();
    assert.deepStrictEqual([first.channels, first.unlocked], [4, false]);

    // Every clip in the list is fetched after the first frame and decodes.
    const clips = await page.evaluate(() => JSON.parse(new TextDecoder().decode(window.Module.FS.readFile('/web/clips.json'))));
    await page.waitForFunction((n) => {
      const b = Object.values(window.Module.trw.buffers);
      return b.length >= n && b.every((x) => x.ready);
    }, Object.keys(clips).length, { timeout: 30000 });

    await page.mouse.click(5, 5);
    await page.waitForFunction(() => window.Module.trw.audio.state === 'running');
    assert.deepStrictEqual(await state(), { channels: 4, unlocked: true, running: true });
    assert.deepStrictEqual(page.lines.filter((l) => /sound clip|pageerror/.test(l)), []);
  } finally {
    await browser.close();
    await server.close();
  }
});
