// The headless runner's scripts, played in Chromium through the page's real input path.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

const PANEL = 'tests/e2e/scenes/panel.json';
const cases = [
  { name: 'the main menu shows and its play button takes a tap', script: 'tests/e2e/scripts/main_menu.txt', ok: true },
  { name: 'the runner\'s panel: a tap sets the figure walking, a key stops it', scene: PANEL,
    script: 'tests/e2e/scripts/pass.txt', ok: true, output: ['Figure: Image ui/star_gold, Animator look "walk"'] },
  { name: 'a failed expectation names its file and line and shows the live tree', scene: PANEL,
    script: 'tests/e2e/scripts/fail.txt', ok: false,
    error: ['fail.txt:3: expect text Title "Teller Dash": the text is "Teller Rush", not "Teller Dash"', 'live tree:'] },
  { name: 'a typo fails at its line before anything runs', scene: PANEL, script: 'tests/e2e/scripts/typo.txt', ok: false,
    error: ['typo.txt:2: unknown command "tapp"'] },
];

test('scripts run in the page as they run headless', async (t) => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    for (const c of cases) {
      await t.test(c.name, async () => {
        const { page, report } = await h.runScript(browser.context, server, c);
        assert.strictEqual(report.ok, c.ok, report.error || 'the script passed');
        for (const s of c.output || []) assert.ok(report.output.includes(s), `output lacks ${s}:\n${report.output}`);
        for (const s of c.error || []) assert.ok(report.error.includes(s), `error lacks ${s}:\n${report.error}`);
        const faults = page.lines.filter((l) => l.startsWith('pageerror'));
        assert.deepStrictEqual(faults, []);
      });
    }
  } finally {
    await browser.close();
    await server.close();
  }
});

// The first bank level as the headless test plays it (tests/e2e/bank_level.sh): a save
// holding 200 coins, the level played, then the page loaded again reads the coins and
// candies the level left in local storage.
test('a whole bank level in the page, and its progress after a reload', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const page = await h.openGame(browser.context, h.gameAddress(server));
    assert.strictEqual(await page.evaluate(() => window.teller.store.write('Cash', '200')), 1);
    for (const script of ['tests/e2e/scripts/bank_level.txt', 'tests/e2e/scripts/bank_saved.txt']) {
      const { page: p, report } = await h.runScript(browser.context, server, { seed: 7, script });
      assert.ok(report.ok, `${script}: ${report.error}`);
      assert.deepStrictEqual(p.lines.filter((l) => l.startsWith('pageerror')), []);
    }
  } finally {
    await browser.close();
    await server.close();
  }
});

// The first bank level to its end, as tests/e2e/counter_level.sh plays it: every
// service at the counter by drags, taps and typed keys, level complete, then the map
// read again after a reload shows the level's stars from local storage.
test('a bank level from the main menu to level complete, and its stars after a reload', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    for (const script of ['tests/e2e/scripts/counter_level.txt', 'tests/e2e/scripts/counter_saved.txt']) {
      const { page: p, report } = await h.runScript(browser.context, server, { seed: 7, script });
      assert.ok(report.ok, `${script}: ${report.error}`);
      assert.deepStrictEqual(p.lines.filter((l) => l.startsWith('pageerror')), []);
      if (script.endsWith('counter_saved.txt')) assert.ok(report.output.includes('Star2: Image ui/star_gold'), report.output);
    }
    const page = browser.context.pages()[0];
    assert.strictEqual(await page.evaluate(() => window.teller.store.read('LevelNumberTwo')), '21');
  } finally {
    await browser.close();
    await server.close();
  }
});

// A page cannot close itself: quitting starts the game again at its main menu, and what
// was saved before (the sound turned off) is read back by the game that follows.
test('quitting in the page goes back to the main menu with the progress kept', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const { page, report } = await h.runScript(browser.context, server, { seed: 7, script: 'tests/e2e/scripts/mute_and_quit.txt' });
    assert.ok(report.ok, report.error);
    // The next animation frame carries the quit out.
    await page.waitForFunction(() => window.Module.trw.frame > 3);
    const fs = require('fs');
    const again = await page.evaluate((text) => window.teller.runScript(text),
                                      'expect state MainMenu\n' + fs.readFileSync(`${h.REPO}/tests/e2e/scripts/mute_and_quit_again.txt`, 'utf8'));
    assert.ok(again.ok, again.error);
    assert.ok(again.output.includes('bgm: AudioSource mainMenu (playing) (muted)'), again.output);
    assert.strictEqual(page.lines.filter((l) => l.includes('application: quit requested')).length, 1, page.lines.join('\n'));
    assert.deepStrictEqual(page.lines.filter((l) => l.startsWith('pageerror')), []);
  } finally {
    await browser.close();
    await server.close();
  }
});

// A page started without a script builds its screen templates after its first frame; a
// script run in it has them all built first, and the game that follows a quit builds its
// own again in idle time, every one cleanly.
test('a page that starts over after a quit builds its screen templates again', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const page = await h.openGame(browser.context, h.gameAddress(server, { seed: 7 }));
    const fs = require('fs');
    // What waits as a game starts, as the page counts it.
    await page.evaluate(() => {
      const trw = window.Module.trw;
      const build = trw.buildTemplates;
      window.trWaiting = [];
      trw.buildTemplates = function () { build.call(this); window.trWaiting.push(trw.templatesLeft); };
    });
    const quit = await page.evaluate((text) => window.teller.runScript(text),
                                     fs.readFileSync(`${h.REPO}/tests/e2e/scripts/mute_and_quit.txt`, 'utf8'));
    assert.ok(quit.ok, quit.error);
    await page.waitForFunction(() => window.trWaiting.length > 0, null, { timeout: 10000 });
    const waiting = await page.evaluate(() => window.trWaiting);
    assert.ok(waiting[0] >= 15, `${waiting[0]} screen templates waited as the game started over`);
    await page.waitForFunction(() => window.Module._tr_templates_later(0) === 0 && window.Module.trw.templatesLeft === 0, null,
                               { timeout: 30000 });
    const again = await page.evaluate((text) => window.teller.runScript(text),
                                      'expect state MainMenu\n' + fs.readFileSync(`${h.REPO}/tests/e2e/scripts/mute_and_quit_again.txt`, 'utf8'));
    assert.ok(again.ok, again.error);
    assert.deepStrictEqual(page.lines.filter((l) => /cannot be built|pageerror/.test(l)), []);
  } finally {
    await browser.close();
    await server.close();
  }
});

// The first cash-machine level as the headless test plays it (tests/e2e/atm_level.sh):
// the machine, the shop and the level-complete card from a fresh install, then the page
// loaded again shows the stars and the reward the level left in local storage.
test('a whole cash-machine level in the page, and its progress after a reload', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    for (const script of ['tests/e2e/scripts/atm_level.txt', 'tests/e2e/scripts/atm_saved.txt']) {
      const { page, report } = await h.runScript(browser.context, server, { seed: 7, script });
      assert.ok(report.ok, `${script}: ${report.error}`);
      assert.deepStrictEqual(page.lines.filter((l) => l.startsWith('pageerror')), []);
    }
    const page = await h.openGame(browser.context, h.gameAddress(server));
    assert.strictEqual(await page.evaluate(() => window.teller.store.read('LevelNumber')), '1');
  } finally {
    await browser.close();
    await server.close();
  }
});
