// The page's start: before its first frame it decodes only the art that frame draws (and
// the cut fonts), builds only the screen template it shows, and makes no audio context; that
// frame still has all it draws; the other templates are built in idle time after it, and the
// other SVGs are decoded when a frame first asks for them, and let go after.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

// How many pictures were decoded by the first frame, the fonts loaded by then, when the
// page made its audio context and every text it made (its weight, whether that weight's
// font was loaded then, whether the first frame was up), kept by the page itself as they happen.
function watchFirstFrame() {
  window.trAudioMadeAt = null;
  for (const name of ['AudioContext', 'webkitAudioContext']) {
    const Real = window[name];
    if (!Real) continue;
    window[name] = class extends Real {
      constructor(...args) {
        super(...args);
        if (window.trAudioMadeAt === null) window.trAudioMadeAt = performance.now();
      }
    };
  }
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (m) => {
      module = m;
      window.trTexts = [];
      const loaded = (weight) => [...document.fonts].some((f) => f.weight === weight && f.status === 'loaded');
      const init = m.onRuntimeInitialized;
      m.onRuntimeInitialized = function (...args) {
        const make = m.trw.textPicture;
        m.trw.textPicture = function (text, px, bold, ...rest) {
          const weight = bold ? '700' : '400';
          window.trTexts.push({ text, weight, loaded: loaded(weight), first: window.trFirstArt === undefined });
          return make.call(this, text, px, bold, ...rest);
        };
        return init.apply(this, args);
      };
      const drawn = m.onFrameDrawn;
      m.onFrameDrawn = function (...args) {
        if (window.trFirstArt === undefined) {
          const art = Object.values(m.trw.art);
          window.trFirstArt = { decoded: art.filter((a) => a.w).length, asked: art.filter((a) => a.decoding).length, all: art.length };
          window.trFirstFonts = [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family + ' ' + f.weight);
          window.trFirstTemplatesWaiting = m._tr_templates_later(0);
        }
        return drawn.apply(this, args);
      };
    },
  });
}

test('the first frame waits only for its own art', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    await browser.context.addInitScript(watchFirstFrame);
    const page = await h.openGame(browser.context, h.gameAddress(server));
    const first = await page.evaluate(() => ({ art: window.trFirstArt, fonts: window.trFirstFonts, audio: window.trAudioMadeAt,
                                               frame: window.trFirstFrame }));
    // The consent card over the bank's front: a dozen pictures of some hundred and fifty.
    assert.ok(first.art.all > 100, JSON.stringify(first.art));
    assert.ok(first.art.decoded >= 5 && first.art.decoded < first.art.all / 4, JSON.stringify(first.art));
    assert.ok(first.art.asked < first.art.all / 4, JSON.stringify(first.art));
    // Only the weights its texts use (the consent card's are all bold); the other follows.
    const texts = await page.evaluate(() => window.trTexts);
    const firstWeights = [...new Set(texts.filter((t) => t.first).map((t) => 'Quicksand ' + t.weight))].sort();
    assert.ok(firstWeights.length > 0, JSON.stringify(texts));
    assert.deepStrictEqual(first.fonts.sort(), firstWeights);
    await page.waitForFunction(() => [...document.fonts].filter((f) => f.status === 'loaded').length === 2, null, { timeout: 10000 });
    assert.ok(first.audio === null || first.audio >= first.frame, `the audio context was made at ${first.audio} ms, before the first frame at ${first.frame} ms`);

    // Whole nonetheless: nothing it drew was asked for before it was decoded (art the
    // frames after ask for first is decoded then, and drawn a frame later).
    const late = await page.evaluate(() => window.Module.trw.late);
    assert.deepStrictEqual(late.filter((l) => l.frame === 0), [], JSON.stringify(late));

    // No text was made before its font was there, whatever its weight.
    assert.deepStrictEqual((await page.evaluate(() => window.trTexts)).filter((t) => !t.loaded), []);

    // The screen templates it does not show wait (all of them but the main menu's, built
    // under the consent card) and are built in idle time after it, every one cleanly.
    const waiting = await page.evaluate(() => window.trFirstTemplatesWaiting);
    assert.ok(waiting >= 15, `${waiting} screen templates waited past the first frame`);

    // The PNGs follow unasked; every file decodes when all are asked for.
    await page.waitForFunction(() => window.Module.trw.pending() === 0, null, { timeout: 30000 });
    assert.strictEqual(await page.evaluate(() => window.Module._tr_templates_later(0)), 0);
    await page.evaluate(() => window.Module.trw.prepare(window.Module, null));
    assert.deepStrictEqual(page.lines.filter((l) => /cannot be decoded|no art by that name|cannot be built|pageerror/.test(l)), []);
  } finally {
    await browser.close();
    await server.close();
  }
});

// A picture's decoded SVG document is large and only needed to make its rasters: the
// page decodes none that no frame asked for, and a screen shown later gets its pictures
// from documents decoded then, within a few frames. Documents no frame needs any more are
// let go while their rasters are still drawn.
test('the page holds the documents of the pictures frames ask for, and a later screen still draws all of its own', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    await browser.context.addInitScript(watchFirstFrame);
    const page = await h.openGame(browser.context, h.gameAddress(server));
    await page.waitForFunction(() => window.Module.trw.pending() === 0, null, { timeout: 30000 });
    await page.waitForTimeout(500);
    const before = await page.evaluate(() => {
      const svg = Object.entries(window.Module.trw.art).filter(([, a]) => a.svg);
      return { svg: svg.length, kept: svg.filter(([, a]) => a.img).length, unknown: svg.filter(([, a]) => !a.w).map(([n]) => n),
               decodedUnasked: svg.filter(([, a]) => a.w && a.used < 0).map(([n]) => n), frame: window.Module.trw.frame };
    });
    assert.ok(before.svg > 100 && before.kept < before.svg / 4, JSON.stringify({ ...before, unknown: before.unknown.length }));
    assert.deepStrictEqual(before.decodedUnasked, []);

    // Past the consent card and the main menu to the choice of modes, by clicks where the
    // page says the buttons are.
    for (const [press, shown] of [['Consent/Panel/AcceptButton', 'MainMenu/PlayButton'], ['MainMenu/PlayButton', 'Mode1Button']]) {
      const button = await page.evaluate((p) => window.teller.where(p), press);
      assert.ok(button.found && button.reachable, JSON.stringify(button));
      await page.mouse.click(button.middle[0], button.middle[1]);
      await page.waitForFunction((p) => window.teller.where(p).reachable, shown, { timeout: 10000 });
    }
    // Every picture the frames since asked for has its raster, some from documents decoded only then.
    const drawnNow = (from) => {
      const T = window.Module.trw;
      const names = Object.keys(T.art).filter((n) => T.art[n].svg && T.art[n].used > from);
      return names.length > 0 && names.every((n) => T.art[n].rasters.some((r) => T.pics[r])) && names;
    };
    const asked = await (await page.waitForFunction(drawnNow, before.frame, { timeout: 10000 })).jsonValue();
    assert.ok(asked.some((n) => before.unknown.includes(n)), JSON.stringify(asked));

    // Kept for no frames, the documents go at the next sweep; the screen keeps its rasters.
    await page.evaluate(() => { window.Module.trw.keepFrames = 0; });
    await page.waitForFunction((names) => names.every((n) => !window.Module.trw.art[n].img), asked, { timeout: 10000 });
    assert.ok(await page.evaluate(drawnNow, before.frame));
    // The texts in the font fetched after the first frame (the consent card's body) waited for it.
    const texts = await page.evaluate(() => window.trTexts);
    assert.ok(texts.some((t) => t.weight === '400' && !t.first), JSON.stringify(texts.map((t) => t.weight)));
    assert.deepStrictEqual(texts.filter((t) => !t.loaded), []);
    assert.deepStrictEqual(page.lines.filter((l) => /cannot be decoded|no art by that name|pageerror/.test(l)), []);
  } finally {
    await browser.close();
    await server.close();
  }
});
