// A phone's browser: the page at 844x390 CSS pixels and three device pixels to each,
// touch only. The canvas fills the screen, the page neither scrolls nor zooms nor picks
// text up, the first touch asks for full screen and unlocks the sound, and a phone held
// upright is asked to turn. Also: the volume and full-screen settings after a reload.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const PHONE = { width: 844, height: 390 };
const OUT = path.join(h.SITE, 'phone');
const ACCEPT = ['tap Consent/Panel/AcceptButton', 'wait 0.5', 'expect state MainMenu'].join('\n');
const INTO_LEVEL = ['tap MainMenu/PlayButton', 'wait 0.5', 'tap Mode1Button',
                    'wait 0.5', 'key Enter', 'wait 1.2', 'tap PlayButton', 'wait 4', 'expect state HUD'].join('\n');

// Counts the page's requests for full screen, whatever the browser answers.
function countFullScreenAsks() {
  window.fullScreenAsks = 0;
  const ask = Element.prototype.requestFullscreen;
  Element.prototype.requestFullscreen = function (...args) {
    window.fullScreenAsks += 1;
    return ask ? ask.apply(this, args) : Promise.reject(new Error('no full screen'));
  };
}

test('the page on a phone held sideways, touch only', async () => {
  fs.mkdirSync(OUT, { recursive: true });
  const server = await h.serve();
  const browser = await h.launch({ viewport: PHONE, scale: 3, touch: true, mobile: true });
  try {
    await browser.context.addInitScript(countFullScreenAsks);
    const page = await h.openGame(browser.context, h.gameAddress(server));
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const body = getComputedStyle(document.body);
      return { x: c.left, y: c.top, w: c.width, h: c.height, pixels: [canvas.width, canvas.height],
               scrollW: document.documentElement.scrollWidth, scrollH: document.documentElement.scrollHeight,
               select: body.userSelect || body.webkitUserSelect, touch: body.touchAction,
               turn: getComputedStyle(document.getElementById('turn')).display };
    });
    assert.deepStrictEqual([layout.x, layout.y, layout.w, layout.h], [0, 0, 844, 390], 'the canvas fills the screen');
    assert.deepStrictEqual(layout.pixels, [2532, 1170], 'drawn at the device pixels');
    assert.ok(layout.scrollW <= 844 && layout.scrollH <= 390, `nothing to scroll: ${layout.scrollW}x${layout.scrollH}`);
    assert.strictEqual(layout.select, 'none');
    assert.strictEqual(layout.touch, 'none');
    assert.strictEqual(layout.turn, 'none', 'held sideways, the game shows');
    assert.strictEqual(await page.evaluate(() => window.Module.trw.unlocked), false, 'silent until touched');

    // The first touch (a double tap on the consent text) asks for full screen once and
    // unlocks the sound; the double tap neither zooms nor scrolls.
    await page.touchscreen.tap(422, 120);
    await page.touchscreen.tap(422, 120);
    await page.waitForTimeout(200);
    const after = await page.evaluate(() => ({ asks: window.fullScreenAsks, sound: window.Module.trw.unlocked,
                                                 zoom: window.visualViewport.scale, scroll: [scrollX, scrollY],
                                                 picked: String(getSelection()) }));
    assert.strictEqual(after.asks, 1, 'full screen asked for on the first tap only');
    assert.strictEqual(after.sound, true);
    assert.strictEqual(after.zoom, 1);
    assert.deepStrictEqual(after.scroll, [0, 0]);
    assert.strictEqual(after.picked, '');

    for (const [script, shot] of [[ACCEPT, 'main_menu.png'], [INTO_LEVEL, 'level.png']]) {
      const { ok, error } = await page.evaluate((s) => window.teller.runScript(s), script);
      assert.ok(ok, error);
      await page.screenshot({ path: path.join(OUT, shot) });
    }

    // Upright, the card asks to turn the phone.
    await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
    await page.waitForTimeout(200);
    assert.strictEqual(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'flex');
    await page.screenshot({ path: path.join(OUT, 'portrait.png') });
    assert.deepStrictEqual(page.lines.filter((l) => l.startsWith('pageerror')), []);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('the music and effects levels and full screen are there after a reload', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    await browser.context.addInitScript(countFullScreenAsks);
    const page = await h.openGame(browser.context, h.gameAddress(server));
    // The consent screen offers its buttons once its page has come (or failed to).
    for (let i = 0; i < 100; i++) {
      const shown = await page.evaluate(() => window.teller.runScript('expect active Consent/Panel/AcceptButton true'));
      if (shown.ok) break;
      await new Promise((r) => setTimeout(r, 100));
    }
    const set = ['tap Consent/Panel/AcceptButton', 'wait 0.5', 'tap MainMenu/SettingsButton', 'wait 0.3',
                 'tap Settings/VolumePanel/Music/Down', 'tap Settings/VolumePanel/Music/Down',
                 'tap Settings/VolumePanel/Effects/Slider', 'tap Settings/VolumePanel/Effects/Down',
                 'tap Settings/VolumePanel/FullScreen/Box', 'key Escape', 'wait 0.3'].join('\n');
    const { ok, error } = await page.evaluate((s) => window.teller.runScript(s), set);
    assert.ok(ok, error);
    // The box asks at once (the driver's call counts as the player's gesture here).
    const asked = await page.evaluate(() => ({ asks: window.fullScreenAsks, now: !!document.fullscreenElement }));
    assert.deepStrictEqual(asked, { asks: 1, now: true });
    await page.mouse.click(640, 700);
    assert.strictEqual(await page.evaluate(() => window.fullScreenAsks), 1, 'granted, it is not asked again');

    await page.reload();
    await page.waitForFunction(() => window.teller && window.teller.started());
    const saved = await page.evaluate(() => ['MusicVolume', 'EffectsVolume', 'FullScreen'].map(window.teller.store.read));
    assert.deepStrictEqual(saved, ['80', '40', '"True"']);
    const { output } = await page.evaluate(() => window.teller.runScript('wait 0.5\ndump'));
    assert.match(output, /bgm: AudioSource mainMenu[^\n]* level 0\.80/);
    assert.match(output, /oneshot: AudioSource[^\n]* level 0\.40/);
    assert.strictEqual(await page.evaluate(() => window.teller.fullScreenWanted()), true, 'the saved wish comes back');
    // A reload leaves full screen; the wish is applied with the player's first tap.
    await page.mouse.click(640, 700);
    await page.waitForTimeout(200);
    assert.deepStrictEqual(await page.evaluate(() => [window.fullScreenAsks, !!document.fullscreenElement]), [1, true]);
  } finally {
    await browser.close();
    await server.close();
  }
});
