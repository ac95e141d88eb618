// The save in the browser: kept in local storage under the game's save folder name in
// the desktop's forms, there again after a reload; refused or full storage never stops play.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

const MENU = 'tests/e2e/scripts/main_menu.txt';

test('progress saved in the page is there after a reload', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const page = await h.openGame(browser.context, h.gameAddress(server));
    assert.strictEqual(await page.evaluate(() => window.teller.store.write('Cash', '130')), 1);
    assert.strictEqual(await page.evaluate(() => window.teller.store.write('PlayerName', '"QUINN \\"Q\\""')), 1);
    const raw = await page.evaluate(() => [localStorage.getItem('teller-rush/Cash'), localStorage.getItem('teller-rush/PlayerName')]);
    assert.deepStrictEqual(raw, ['130', '"QUINN \\"Q\\""']);
    // The game's own first reads stored their defaults the same way.
    const own = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('teller-rush/')));
    assert.ok(own.length > 2, `the game stored nothing of its own: ${own}`);

    // A batch is kept whole.
    assert.strictEqual(await page.evaluate(() => window.teller.store.writeAll({ LevelNumber: '3', TotalStars: '7' })), 1);

    await page.reload();
    await page.waitForFunction(() => window.teller && window.teller.started());
    const back = await page.evaluate(() => ['Cash', 'PlayerName', 'LevelNumber', 'TotalStars'].map(window.teller.store.read));
    assert.deepStrictEqual(back, ['130', '"QUINN \\"Q\\""', '3', '7']);
  } finally {
    await browser.close();
    await server.close();
  }
});

const refusals = [
  { name: 'storage denied (a private window or a blocking setting)', says: 'keeps no local storage',
    init: () => Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } }) },
  { name: 'storage full after the first look', says: 'its storage is full',
    init: () => {
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (k.charCodeAt(0) === 0) return set.call(this, k, v);  // the page's probe gets through
        throw new DOMException('full', 'QuotaExceededError');
      };
    } },
];

test('a batch the storage refuses half-way is kept nowhere', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    // A quota as browsers keep it: a write that would make the stored text grow past it fails.
    await browser.context.addInitScript(() => {
      const set = Storage.prototype.setItem;
      let quota = Infinity;
      const used = (s) => Object.keys(s).reduce((n, k) => n + k.length + s.getItem(k).length, 0);
      window.limitStorage = (more) => { quota = used(localStorage) + more; };
      Storage.prototype.setItem = function (k, v) {
        const old = this.getItem(k);
        if (used(this) - (old === null ? 0 : k.length + old.length) + k.length + v.length > quota)
          throw new DOMException('full', 'QuotaExceededError');
        return set.call(this, k, v);
      };
    });
    const page = await h.openGame(browser.context, h.gameAddress(server));
    const keys = ['Cash', 'Candies', 'Lollipop'];
    const before = await page.evaluate((keys) => keys.map(window.teller.store.read), keys);
    // Room for two of the three larger values.
    await page.evaluate(() => window.limitStorage(8));
    assert.strictEqual(await page.evaluate(() => window.teller.store.writeAll({ Cash: '99999', Candies: '55555', Lollipop: '44444' })), 0);
    const kept = await page.evaluate((keys) => ({
      memory: keys.map(window.teller.store.read),
      page: keys.map((k) => localStorage.getItem('teller-rush/' + k)),
    }), keys);
    assert.deepStrictEqual(kept, { memory: before, page: before });
    assert.strictEqual(page.lines.filter((l) => l.includes('its storage is full')).length, 1);
  } finally {
    await browser.close();
    await server.close();
  }
});

test('a page whose storage is refused still plays, on memory', async (t) => {
  const server = await h.serve();
  for (const c of refusals) {
    await t.test(c.name, async () => {
      const browser = await h.launch();
      try {
        await browser.context.addInitScript(c.init);
        const { page, report } = await h.runScript(browser.context, server, { script: MENU });
        assert.ok(report.ok, report.error);
        assert.strictEqual(await page.evaluate(() => window.teller.store.write('Cash', '77')), 1);
        assert.strictEqual(await page.evaluate(() => window.teller.store.read('Cash')), '77');
        const said = page.lines.filter((l) => l.includes(c.says));
        assert.strictEqual(said.length, 1, `said once on the console:\n${page.lines.join('\n')}`);
        assert.deepStrictEqual(page.lines.filter((l) => l.startsWith('pageerror')), []);
      } finally {
        await browser.close();
      }
    });
  }
  await server.close();
});

test('a second tab of the game says so and saves nothing over the first', async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const first = await h.openGame(browser.context, h.gameAddress(server));
    assert.strictEqual(await first.evaluate(() => window.teller.store.write('Cash', '575')), 1);

    const second = await browser.context.newPage();
    second.lines = [];
    second.on('console', (m) => second.lines.push(m.type() + ': ' + m.text()));
    await second.goto(h.gameAddress(server));
    await second.waitForFunction(() => window.teller && window.teller.started());
    assert.strictEqual(second.lines.filter((l) => l.includes('the game is open in another tab')).length, 1,
                       second.lines.join('\n'));
    assert.ok(await second.evaluate(() => !document.getElementById('notice').hidden), 'the page shows it');
    assert.strictEqual(await second.evaluate(() => window.teller.store.read('Cash')), '575', 'it plays on what was saved');
    await second.evaluate(() => window.teller.store.write('Cash', '170'));
    assert.strictEqual(await second.evaluate(() => localStorage.getItem('teller-rush/Cash')), '575');
    assert.ok(!first.lines.some((l) => l.includes('open in another tab')), 'the first tab keeps the save');

    // With the first tab gone, the next start keeps the save again.
    await first.close();
    await second.reload();
    await second.waitForFunction(() => window.teller && window.teller.started());
    assert.strictEqual(await second.evaluate(() => window.teller.store.write('Cash', '180')), 1);
    assert.strictEqual(await second.evaluate(() => localStorage.getItem('teller-rush/Cash')), '180');
    assert.ok(await second.evaluate(() => document.getElementById('notice').hidden));
  } finally {
    await browser.close();
    await server.close();
  }
});
