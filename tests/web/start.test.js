// The page's start: before its first frame it decodes only the art that frame draws (and
// the cut fonts), and makes no audio context; that frame still has all it draws; the rest
// of the art is decoded afterwards without being asked for.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

// How many pictures were decoded by the first frame, the fonts loaded by then and when
// the page made its audio context, kept by the page itself as they happen.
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
      const drawn = m.onFrameDrawn;
      m.onFrameDrawn = function (...args) {
        if (window.trFirstArt === undefined) {
          const art = Object.values(m.trw.art);
          window.trFirstArt = { decoded: art.filter((a) => a.w).length, asked: art.filter((a) => a.decoding).length, all: art.length };
          window.trFirstFonts = [...document.fonts].filter((f) => f.status === 'loaded').map((f) => f.family + ' ' + f.weight);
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
    assert.deepStrictEqual(first.fonts.sort(), ['Quicksand 400', 'Quicksand 700']);
    assert.ok(first.audio === null || first.audio >= first.frame, `the audio context was made at ${first.audio} ms, before the first frame at ${first.frame} ms`);

    // Whole nonetheless: nothing it drew was asked for before it was decoded (art the
    // frames after ask for first is decoded then, and drawn a frame later).
    const late = await page.evaluate(() => window.Module.trw.late);
    assert.deepStrictEqual(late.filter((l) => l.frame === 0), [], JSON.stringify(late));

    // The rest follows unasked, and every file decodes.
    await page.waitForFunction(() => window.Module.trw.pending() === 0, null, { timeout: 30000 });
    assert.deepStrictEqual(page.lines.filter((l) => /cannot be decoded|no art by that name|pageerror/.test(l)), []);
  } finally {
    await browser.close();
    await server.close();
  }
});
