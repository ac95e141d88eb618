// The device services in the page: pages fetched through the browser, addresses opened
// in a new tab, both refusing what is not a web address.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const h = require('./harness');

const pages = [
  { name: 'a page on the server comes back whole', path: 'repo/tests/web/scripts/still_frame.txt', ok: true,
    text: 'screenshot frame.png' },
  { name: 'a missing page gives its status', path: 'repo/no/such/page.txt', ok: false, text: 'HTTP status 404', status: 404 },
  { name: 'an address that is no web address is refused before any request', address: 'file:///etc/passwd', ok: false,
    text: 'refused to fetch' },
  { name: 'a page past the size cap is stopped as it comes', path: 'generated/big', ok: false, text: 'larger than' },
  { name: 'a page that is not UTF-8 text is refused', path: 'generated/latin1', ok: false, text: 'not UTF-8 text' },
];

test('device services in the page', async (t) => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const page = await h.openGame(browser.context, h.gameAddress(server));
    for (const c of pages) {
      await t.test(c.name, async () => {
        const address = c.address || server.url + c.path;
        const r = await page.evaluate((a) => window.teller.fetchPage(a), address);
        assert.strictEqual(r.ok, c.ok, r.text);
        assert.ok(r.text.includes(c.text), r.text);
        if (c.status) assert.strictEqual(r.status, c.status);
      });
    }
    await t.test('a web address opens in a new tab; a script address is refused', async () => {
      const [tab, opened] = await Promise.all([
        browser.context.waitForEvent('page'),
        page.evaluate((a) => window.teller.openAddress(a), server.url + 'repo/tests/web/scripts/still_frame.txt'),
      ]);
      assert.strictEqual(opened, 1);
      await tab.waitForLoadState();
      assert.ok(tab.url().endsWith('/repo/tests/web/scripts/still_frame.txt'), tab.url());
      await tab.close();
      const tabs = browser.context.pages().length;
      assert.strictEqual(await page.evaluate(() => window.teller.openAddress('javascript:alert(1)')), 0);
      await page.waitForTimeout(200);
      assert.strictEqual(browser.context.pages().length, tabs);
      assert.ok(page.lines.some((l) => l.includes('web opener: refused to open an address')), page.lines.join('\n'));
    });
  } finally {
    await browser.close();
    await server.close();
  }
});
