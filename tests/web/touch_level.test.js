// The first cash-machine level on a phone held sideways (844x390 CSS pixels, three device
// pixels to each), played by touch alone: every press is a touch event the browser gets
// (the touchscreen through the DevTools protocol), aimed where the page says the thing is
// drawn, at the page's own clock. The player reads what it needs from the screen as a
// player would: the PIN and the amount in the customer's bubble, the receipt wish, the
// pictures on the shopping list. Screenshots of each step go to build/web/touch/.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const h = require('./harness');

const PHONE = { width: 844, height: 390 };
const OUT = path.join(h.SITE, 'touch');

// A player with one finger on the page.
class Finger {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.shot = 0;
  }

  where(p) { return this.page.evaluate((q) => window.teller.where(q), p); }

  // At least `n` of the page's animation frames (each steps the game), however slow the machine.
  frames(n = 2) {
    return this.page.evaluate((k) => new Promise((done) => {
      const next = () => (k-- > 0 ? requestAnimationFrame(next) : done());
      next();
    }), n);
  }

  // Polls until `check` gives something truthy; fails with what was last seen.
  async until(what, check, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    let last;
    for (;;) {
      last = await check();
      if (last && last.ok !== false) return last;
      if (Date.now() > end) throw new Error(`waited ${seconds} s for ${what}: ${JSON.stringify(last)}`);
      await this.page.waitForTimeout(100);
    }
  }

  // Waits for the thing to be where a finger gets it.
  async reachable(p, seconds) {
    return this.until(`${p} to take a finger`, async () => {
      const w = await this.where(p);
      return w.found && w.reachable ? w : { ok: false, ...w };
    }, seconds);
  }

  async text(p) { return (await this.where(p)).text; }
  async untilText(p, want, seconds) {
    return this.until(`${p} to read ${JSON.stringify(want)}`, async () => {
      const t = await this.text(p);
      return want instanceof RegExp ? want.exec(t || '') : t === want ? { t } : { ok: false, text: t };
    }, seconds);
  }

  touch(type, points) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map(([x, y]) => ({ x, y, radiusX: 4, radiusY: 4, force: 1, id: 0 })),
    });
  }

  async tap(p) {
    const w = await this.reachable(p);
    const [x, y] = w.middle;
    await this.touch('touchStart', [[x, y]]);
    await this.frames();
    await this.touch('touchEnd', []);
    await this.frames();
  }

  // A finger laid on `from`, slid to `to` over some frames, lifted there.
  async drag(from, to) {
    const a = (await this.reachable(from)).middle;
    const b = (await this.where(to)).middle;
    await this.touch('touchStart', [a]);
    await this.frames();
    const steps = 12;
    for (let i = 1; i <= steps; i++) {
      await this.touch('touchMove', [[a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps]]);
      await this.frames(1);
    }
    await this.touch('touchEnd', []);
    await this.frames(3);
  }

  // Drags until the game shows it took the drop (a thing still coming out of the
  // machine goes back to where it was, as it would under a real finger).
  async dragUntil(from, to, what, done, seconds = 15) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      await this.drag(from, to);
      if (await done()) return;
      if (Date.now() > end) throw new Error(`${from} dragged to ${to} never ${what}`);
      await this.page.waitForTimeout(250);
    }
  }

  async state(name) {
    return this.until(`the ${name} screen`, () =>
      this.page.evaluate((n) => window.teller.runScript(`expect state ${n}`), name));
  }

  async screenshot(name) {
    await this.page.screenshot({ path: path.join(OUT, `${String(++this.shot).padStart(2, '0')}_${name}.png`) });
  }

  // The keypad's keys for each character, by touch; the entry shows what was typed.
  async typeOnKeypad(digits) {
    for (const d of digits) await this.tap(`ATM/Machine/Calculator/Key${d}`);
  }

  async cashMachineCustomer(k) {
    const card = `ATM/Items/Card${k}`, bag = `ATM/Items/Bag${k}`;
    const pin = (await this.untilText('ATM/Bubble/Text', /^Pin: (\d+)$/))[1];
    await this.dragUntil(card, 'ATM/Machine/CardSlot', 'went into the slot',
                         async () => (await this.where('ATM/Machine/InsertedCard')).active);
    await this.reachable('ATM/Machine/Calculator/Key0');
    await this.typeOnKeypad(pin);
    await this.untilText('ATM/Machine/Screen/Entry', pin, 3);
    if (k === 0) await this.screenshot('pin');
    await this.tap('ATM/Machine/Calculator/Enter');
    await this.untilText('ATM/Machine/Screen/Prompt', 'Enter Withdrawal Amount');
    const cash = (await this.untilText('ATM/Bubble/Text', /^Cash: (\d+)$/))[1];
    await this.typeOnKeypad(cash);
    await this.untilText('ATM/Machine/Screen/Entry', '$' + cash, 3);
    await this.tap('ATM/Machine/Calculator/Enter');
    await this.untilText('ATM/Machine/Screen/Prompt', 'Would you like your receipt?');
    const wish = (await this.untilText('ATM/Bubble/Text', /^(Receipt, please!|No receipt, thanks)$/))[1];
    const receipt = wish === 'Receipt, please!';
    if (k === 0) await this.screenshot('receipt_question');
    await this.tap(receipt ? 'ATM/Machine/Calculator/Yes' : 'ATM/Machine/Calculator/Cancel');
    await this.untilText('ATM/Machine/Screen/Prompt', 'Take your card');
    await this.dragUntil(card, bag, 'went into the bag', async () => !(await this.where(card)).active);
    await this.reachable(`ATM/Items/Cash${k}`);
    await this.dragUntil(`ATM/Items/Cash${k}`, bag, 'went into the bag',
                         async () => !(await this.where(`ATM/Items/Cash${k}`)).active);
    if (receipt) {
      await this.reachable(`ATM/Items/Receipt${k}`);
      await this.dragUntil(`ATM/Items/Receipt${k}`, bag, 'went into the bag',
                           async () => !(await this.where(`ATM/Items/Receipt${k}`)).active);
    }
    return receipt;
  }

  // The items the shopping list shows, by their pictures: the board's entries that lie
  // on the screen (the others wait off it).
  async shoppingList() {
    const list = [];
    for (let e = 0; e < 8; e++) {
      const entry = await this.where(`Shopping/Board/Entry${e}`);
      if (entry.found && entry.active && entry.middle[0] < PHONE.width) list.push([e, entry.middle.join()]);
    }
    return list;
  }

  async shopCustomer() {
    // Read once the customer has stopped and the list has come to rest.
    let before = '';
    const list = await this.until('a shopping list', async () => {
      const l = await this.shoppingList();
      const now = JSON.stringify(l);
      const still = l.length > 0 && now === before;
      before = now;
      return still ? l : { ok: false, list: l };
    }, 30);
    const shelf = [];
    for (let i = 0; i < 8; i++) shelf.push((await this.where(`Shopping/Shelf/Items/Item${i}`)).sprite);
    const wanted = [];
    for (const [e] of list) {
      const picture = (await this.where(`Shopping/Board/Entry${e}/Picture`)).sprite;
      const item = shelf.indexOf(picture);
      assert.ok(item >= 0, `the shelf holds ${picture}: ${shelf.join(', ')}`);
      wanted.push(item);
    }
    assert.ok(wanted.length > 0, 'the list names something');
    for (const item of wanted) await this.tap(`Shopping/Shelf/Items/Item${item}`);
    return wanted;
  }
}

test('a whole cash-machine level on a phone, by touch alone', async () => {
  fs.rmSync(OUT, { recursive: true, force: true });
  fs.mkdirSync(OUT, { recursive: true });
  const server = await h.serve();
  const browser = await h.launch({ viewport: PHONE, scale: 3, touch: true, mobile: true });
  try {
    const page = await h.openGame(browser.context, h.gameAddress(server, { seed: 7 }));
    const cdp = await browser.context.newCDPSession(page);
    const f = new Finger(page, cdp);
    // The page hears the finger as a touch pointer, not as a mouse.
    await page.evaluate(() => {
      window.pointerKinds = new Set();
      document.getElementById('canvas').addEventListener('pointerdown', (e) => window.pointerKinds.add(e.pointerType));
    });

    await f.tap('Consent/Panel/AcceptButton');
    await f.state('MainMenu');
    await f.screenshot('main_menu');
    await f.tap('MainMenu/PlayButton');
    await f.tap('Mode1Button');
    await f.state('LevelSelection');
    await f.tap('LevelSelection/List/Level0');
    await f.state('LevelTarget');
    assert.strictEqual(await f.text('LevelTarget/Panel/Ribbon/LevelNumber'), '1');
    await f.tap('LevelTarget/PlayButton');
    await f.state('HUD');
    assert.strictEqual(await f.text('HUD/Customers/CustomerText'), '2');

    // Two customers at the cash machine.
    for (const k of [0, 1]) {
      await f.cashMachineCustomer(k);
      if (k === 0) await f.screenshot('cash_machine_served');
      if (k === 0) await f.untilText('HUD/Customers/CustomerText', '1');
    }

    // Then the shop, with a fresh HUD: two customers more.
    await f.until('the shop', async () => (await f.where('Shopping')).active, 30);
    await f.untilText('HUD/Customers/CustomerText', '2');
    for (const served of ['1', '0']) {
      await f.shopCustomer();
      if (served === '1') await f.screenshot('shop_cart');
      await f.untilText('HUD/Customers/CustomerText', served, 30);
    }
    await f.state('LevelComplete');
    await f.untilText('LevelComplete/Panel/RewardRow/RewardCoins', '30', 10);
    await page.waitForTimeout(500);
    await f.screenshot('level_complete');

    assert.deepStrictEqual([...await page.evaluate(() => [...window.pointerKinds])], ['touch']);
    assert.strictEqual(await page.evaluate(() => window.teller.store.read('LevelNumber')), '1', 'the level is saved won');
    assert.deepStrictEqual(page.lines.filter((l) => l.startsWith('pageerror')), []);
  } finally {
    await browser.close();
    await server.close();
  }
});
