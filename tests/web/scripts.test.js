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
