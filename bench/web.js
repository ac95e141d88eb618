// Browser figures, in the system's headless Chromium on a local server, each beside the
// same figure of a floor measured in the same run, and printed as a ratio to it:
//   navigation to the first frame and the bytes (gzipped) fetched before it, against the
//   floor page (bench/floor/page.cpp: an emscripten program that packs and draws the
//   game's coin and one line of its font), loads of the two interleaved, each in a fresh
//   browser context; where the game's start goes (the page's marks);
//   the renderer process's memory (PSS, RSS) and DOM nodes, against the floor page's;
//   the frame of the busiest screen against the same 180 pictures and 30 texts drawn
//   straight on a 2D canvas, and the same quads drawn with WebGL;
//   the worst frame while a bank and a cash-machine level are played, every frame drawn,
//   on each screen's first showing (goal: none over 16.7 ms).
// TR_WEB_LOADS sets the loads of each page (7); TR_WEB_BEFORE=SITE measures an older build
// beside this one in the same run.
'use strict';
const fs = require('fs');
const path = require('path');
const h = require('../tests/web/harness');

const LOADS = Number(process.env.TR_WEB_LOADS || 7), FRAMES = 300;
const FLOOR = 'floor/';

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}
const ratio = (a, b) => (b > 0 ? (a / b).toFixed(2) + '×' : '-');

async function launch() {
  return h.chromium.launch({
    executablePath: h.chromiumPath(),
    headless: true,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}

async function fresh(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  page.lines = [];
  page.on('console', (m) => page.lines.push(m.type() + ': ' + m.text()));
  page.on('pageerror', (e) => page.lines.push('pageerror: ' + e.message));
  return { context, page };
}

// Opens `address` in a fresh context and waits for its first frame: the time to it from
// navigation, the bytes fetched before it and the page's own marks.
async function load(browser, server, address) {
  const { context, page } = await fresh(browser);
  server.served.length = 0;
  await page.goto(address);
  await page.waitForFunction(() => window.trFirstFrame !== undefined && window.trFirstFrame !== null, null, { timeout: 30000 })
    .catch(() => { throw new Error(`no first frame at ${address}:\n${page.lines.join('\n')}`); });
  const seen = await page.evaluate(() => {
    const marks = {};
    for (const m of performance.getEntriesByType('mark')) marks[m.name] = m.startTime;
    let downloads = 0, wasm = 0;
    for (const r of performance.getEntriesByType('resource')) {
      if (r.responseEnd <= window.trFirstFrame) downloads = Math.max(downloads, r.responseEnd);
      if (r.name.endsWith('.wasm')) wasm = r.responseEnd;
    }
    return { first: window.trFirstFrame, at: window.trFirstFrameAt, marks, downloads, wasm };
  });
  const early = server.served.filter((s) => s.at <= seen.at);
  seen.gzipped = early.reduce((n, s) => n + s.gzipped, 0);
  seen.requests = early.length;
  return { context, page, seen };
}

// The renderer's memory (the largest renderer: one page is open at a time) and the page's
// DOM nodes, live or not, after a collection.
async function memory(browser, page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('HeapProfiler.collectGarbage');
  const counters = await cdp.send('Memory.getDOMCounters');
  const b = await browser.newBrowserCDPSession();
  const info = await b.send('SystemInfo.getProcessInfo');
  let best = null;
  for (const p of info.processInfo.filter((p) => p.type === 'renderer')) {
    let text;
    try { text = fs.readFileSync(`/proc/${p.id}/smaps_rollup`, 'utf8'); } catch (e) { continue; }
    const kb = (name) => Number((new RegExp('^' + name + ':\\s+(\\d+)', 'm').exec(text) || [0, 0])[1]);
    const m = { pss: kb('Pss') / 1024, rss: kb('Rss') / 1024 };
    if (!best || m.pss > best.pss) best = m;
  }
  await b.detach();
  await cdp.detach();
  return { ...(best || { pss: 0, rss: 0 }), nodes: counters.nodes };
}

async function frameTimes(page) {
  return page.evaluate((frames) => {
    // The page's own frames are left out: every step here is driven by hand.
    const times = [];
    let now = performance.now();
    for (let i = 0; i < frames; ++i) {
      now += 1000 / 60;
      const t0 = performance.now();
      window.Module._tr_frame(now);
      // The canvas's commands are carried out when its pixels are read.
      window.Module.canvas.getContext('2d').getImageData(0, 0, 1, 1);
      times.push(performance.now() - t0);
    }
    return times;
  }, FRAMES);
}

// Runs in the floor page: 180 quads of 64×64 pictures (every tenth turned) and 30 texts
// (made once, as the game keeps them) per frame, with the 2D context and, for the quads,
// with WebGL, each finishing its frame (a pixel read) before the clock stops.
function floorFrames(frames) {
  const img = window.Module.floorImage;
  const pics = [];
  for (let k = 0; k < 10; ++k) {
    const c = document.createElement('canvas');
    c.width = c.height = 64;
    const x = c.getContext('2d');
    x.filter = `hue-rotate(${k * 36}deg)`;
    x.drawImage(img, 0, 0, 64, 64);
    pics.push(c);
  }
  const texts = [];
  for (let k = 0; k < 30; ++k) {
    const c = document.createElement('canvas');
    const x = c.getContext('2d');
    x.font = '700 22px Quicksand';
    const w = Math.ceil(x.measureText('Customer ' + k).width);
    c.width = w; c.height = 30;
    x.font = '700 22px Quicksand';
    x.fillStyle = '#fff';
    x.fillText('Customer ' + k, 0, 22);
    texts.push(c);
  }
  const quads = [];
  for (let i = 0; i < 180; ++i) quads.push({ x: 20 + (i % 15) * 85, y: 20 + Math.floor(i / 15) * 58, turn: i % 10 === 0 ? 0.26 : 0, pic: i % pics.length });
  const time = (draw, finish) => {
    for (let i = 0; i < 10; ++i) { draw(); finish(); }
    const t0 = performance.now();
    for (let i = 0; i < frames; ++i) { draw(); finish(); }
    return (performance.now() - t0) / frames;
  };
  const c2 = document.createElement('canvas');
  c2.width = 1280; c2.height = 720;
  const x = c2.getContext('2d', { alpha: false });
  const drawQuads = () => {
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.globalAlpha = 1;
    x.fillStyle = '#8c97ab';
    x.fillRect(0, 0, 1280, 720);
    for (const q of quads) {
      const c = Math.cos(q.turn), s = Math.sin(q.turn);
      x.setTransform(64 * c, 64 * s, -64 * s, 64 * c, q.x, q.y);
      x.globalAlpha = 0.9;
      x.drawImage(pics[q.pic], 0, 0, 64, 64, 0, 0, 1, 1);
    }
  };
  const quadsOnly = time(drawQuads, () => x.getImageData(0, 0, 1, 1));
  const twoD = time(() => {
    drawQuads();
    texts.forEach((t, k) => {
      x.setTransform(t.width, 0, 0, t.height, 40 + (k % 5) * 240, 60 + Math.floor(k / 5) * 110);
      x.globalAlpha = 1;
      x.drawImage(t, 0, 0, t.width, t.height, 0, 0, 1, 1);
    });
  }, () => x.getImageData(0, 0, 1, 1));

  const cg = document.createElement('canvas');
  cg.width = 1280; cg.height = 720;
  const gl = cg.getContext('webgl');
  if (!gl) return { twoD, quadsOnly, gl: null, renderer: 'no WebGL' };
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const renderer = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  const shader = (type, src) => { const sh = gl.createShader(type); gl.shaderSource(sh, src); gl.compileShader(sh); return sh; };
  const prog = gl.createProgram();
  gl.attachShader(prog, shader(gl.VERTEX_SHADER, 'attribute vec2 p; attribute vec2 t; varying vec2 v; void main(){ v=t; gl_Position=vec4(p.x/640.0-1.0, 1.0-p.y/360.0, 0, 1); }'));
  gl.attachShader(prog, shader(gl.FRAGMENT_SHADER, 'precision mediump float; varying vec2 v; uniform sampler2D s; void main(){ gl_FragColor=texture2D(s, v)*0.9; }'));
  gl.linkProgram(prog);
  gl.useProgram(prog);
  const textures = pics.map((p) => {
    const t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, p);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    return t;
  });
  const buf = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buf);
  const pl = gl.getAttribLocation(prog, 'p'), tl = gl.getAttribLocation(prog, 't');
  gl.enableVertexAttribArray(pl);
  gl.enableVertexAttribArray(tl);
  gl.vertexAttribPointer(pl, 2, gl.FLOAT, false, 16, 0);
  gl.vertexAttribPointer(tl, 2, gl.FLOAT, false, 16, 8);
  gl.enable(gl.BLEND);
  gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
  const verts = new Float32Array(24);
  const pixel = new Uint8Array(4);
  const glTime = time(() => {
    gl.clearColor(0.55, 0.59, 0.67, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    for (const q of quads) {
      const c = Math.cos(q.turn) * 64, s = Math.sin(q.turn) * 64;
      const corner = (u, w) => [q.x + u * c - w * s, q.y + u * s + w * c, u, w];
      const v = [corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 0), corner(1, 1), corner(0, 1)].flat();
      verts.set(v);
      gl.bindTexture(gl.TEXTURE_2D, textures[q.pic]);
      gl.bufferData(gl.ARRAY_BUFFER, verts, gl.STREAM_DRAW);
      gl.drawArrays(gl.TRIANGLES, 0, 6);
    }
  }, () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel));
  return { twoD, quadsOnly, gl: glTime, renderer };
}

// A level played in a freshly started page, every frame drawn and timed; for each screen
// (the game's state) the worst of its first 30 frames on first showing.
async function firstShowings(browser, server, script) {
  const { context, page } = await fresh(browser);
  try {
    await page.goto(h.gameAddress(server, { seed: 7 }));
    await page.waitForFunction(() => window.teller && window.teller.started(), null, { timeout: 30000 });
    // What the page prepares after its first frame, in idle time, has its chance first.
    await page.waitForFunction(() => !window.Module.trw.pending || window.Module.trw.pending() === 0, null, { timeout: 30000 })
      .catch(() => {});
    await page.waitForTimeout(300);
    // The tests' checks and purchases are left out: the page's fresh save is not the tests' own.
    // So are their screenshots, which no player takes: each is a PNG encoded in the page
    // (15-20 ms) and would count as the next frame's.
    const text = fs.readFileSync(path.join(h.REPO, script), 'utf8').split('\n')
      .filter((l) => !/^\s*(expect|screenshot)\b/.test(l) && !/BuyButton/.test(l)).join('\n');
    const report = await page.evaluate((t) => window.teller.runScriptTimed(t), text);
    if (!report.ok) throw new Error(`${script}: ${report.error}`);
    const seen = new Map();
    let worst = 0, over = 0, previous = null, left = 0, current = '';
    for (const [ms, state] of report.frames) {
      worst = Math.max(worst, ms);
      if (ms > 1000 / 60) ++over;
      if (state !== previous && !seen.has(state)) { seen.set(state, 0); left = 30; current = state; }
      previous = state;
      if (left > 0) { --left; seen.set(current, Math.max(seen.get(current), ms)); }
    }
    return { frames: report.frames.length, worst, over, screens: seen };
  } finally {
    await context.close();
  }
}

// One line of figures for each build measured: this one, and the one TR_WEB_BEFORE names
// (an older build's site folder, e.g. build/web of another checkout), for a before and
// after from one run.
(async () => {
  const builds = [{ name: 'game', site: h.SITE, server: await h.serve() }];
  if (process.env.TR_WEB_BEFORE) {
    const site = path.resolve(process.env.TR_WEB_BEFORE);
    builds.push({ name: 'before', site, server: await h.serve({ root: site }) });
  }
  const server = builds[0].server;
  const browser = await launch();
  try {
    const floor = [];
    for (const b of builds) b.loads = [];
    for (let i = 0; i < LOADS; ++i) {
      // Interleaved, so that whatever the machine is doing meanwhile weighs on all alike.
      const turns = builds.map((b) => [b.loads, b.server, h.gameAddress(b.server, { seed: 1 })]);
      turns.push([floor, server, server.url + FLOOR]);
      for (const [list, at, address] of turns) {
        const { context, page, seen } = await load(browser, at, address);
        if (i === LOADS - 1) {
          await page.waitForTimeout(1500);  // sound, idle preparation and the page settled
          seen.memory = await memory(browser, page);
        }
        list.push(seen);
        await context.close();
      }
    }
    const m = (list, f) => median(list.map(f));
    const fFirst = m(floor, (s) => s.first), fBytes = m(floor, (s) => s.gzipped) / 1024, fm = floor[LOADS - 1].memory;
    console.log(`browser: floor page: first frame ${fFirst.toFixed(0)} ms (${floor.map((s) => s.first.toFixed(0)).join(', ')}), ` +
                `${fBytes.toFixed(0)} KiB gzipped before it, renderer PSS ${fm.pss.toFixed(0)} MB (RSS ${fm.rss.toFixed(0)}), ${fm.nodes} DOM nodes`);
    for (const b of builds) {
      const list = b.loads;
      const first = m(list, (s) => s.first), bytes = m(list, (s) => s.gzipped) / 1024;
      console.log(`browser: ${b.name}: navigation to first frame, median of ${LOADS}: ${first.toFixed(0)} ms: ${ratio(first, fFirst)} the floor (goal ≤ 3×); ` +
                  `all: ${list.map((s) => s.first.toFixed(0)).join(', ')}`);
      const mark = (name) => m(list, (s) => (s.marks[name] === undefined ? NaN : s.marks[name]));
      console.log(`browser: ${b.name}:   start (medians): wasm fetched ${m(list, (s) => s.wasm).toFixed(0)} ms, ` +
                  `runtime ready ${mark('tr-runtime-ready').toFixed(0)} ms, main done ${mark('tr-main-done').toFixed(0)} ms, ` +
                  `art prepared ${mark('tr-prepared').toFixed(0)} ms, first frame ${first.toFixed(0)} ms`);
      console.log(`browser: ${b.name}: before the first frame: ${bytes.toFixed(0)} KiB gzipped in ${list[0].requests} requests: ${ratio(bytes, fBytes)} the floor (goal ≤ 350 KiB)`);
      const sizes = ['teller-rush.wasm', 'teller-rush.data', 'teller-rush.js'].map((f) => {
        const body = fs.readFileSync(path.join(b.site, f));
        return `${f} ${(body.length / 1024).toFixed(0)} KiB (${(require('zlib').gzipSync(body).length / 1024).toFixed(0)} gzipped)`;
      });
      console.log(`browser: ${b.name}:   ${sizes.join(', ')}`);
      const gm = list[LOADS - 1].memory;
      console.log(`browser: ${b.name}: renderer PSS ${gm.pss.toFixed(0)} MB (RSS ${gm.rss.toFixed(0)}): ${ratio(gm.pss, fm.pss)} the floor (goal ≤ 1.5×); ${gm.nodes} DOM nodes`);
    }

    // The 2D-canvas floor, in the floor page.
    const fl = await fresh(browser);
    await fl.page.goto(server.url + FLOOR);
    await fl.page.waitForFunction(() => window.trFirstFrame !== undefined);
    const apis = await fl.page.evaluate(floorFrames, 200);
    await fl.context.close();
    console.log(`browser: floor, 180 quads and 30 texts a frame on a 2D canvas: ${apis.twoD.toFixed(2)} ms (the quads alone ${apis.quadsOnly.toFixed(2)} ms; ` +
                `with WebGL ${apis.gl === null ? 'unavailable' : apis.gl.toFixed(2) + ' ms'}, ${apis.renderer})`);
    const screens = [
      ['main menu', {}],
      ['bank hall (first bank level, customers walking in)', { seed: 7, script: 'tests/web/scripts/level_screens.txt' }],
      ['busy screen (180 quads, 30 texts)', { scene: 'bench/busy_screen.json' }],
    ];
    for (const b of builds) {
      for (const [name, options] of screens) {
        const { context, page } = await fresh(browser);
        await page.goto(h.gameAddress(b.server, options));
        await page.waitForFunction(() => window.teller && window.teller.started(), null, { timeout: 30000 });
        if (options.script) await page.waitForFunction(() => window.Module.scriptResults && window.Module.scriptResults.length > 0);
        await frameTimes(page);  // rasters and texts made once
        const times = await frameTimes(page);
        const mean = times.reduce((a, b) => a + b, 0) / times.length;
        const p95 = [...times].sort((a, b) => a - b)[Math.floor(times.length * 0.95)];
        const busy = options.scene ? `: ${ratio(mean, apis.twoD)} the 2D-canvas floor (goal ≤ 2×)` : '';
        console.log(`browser: ${b.name}: frame of the ${name}: mean ${mean.toFixed(2)} ms, 95th percentile ${p95.toFixed(2)} ms over ${FRAMES} frames${busy}`);
        await context.close();
      }
      for (const script of ['tests/e2e/scripts/bank_level.txt', 'tests/e2e/scripts/atm_level.txt']) {
        const r = await firstShowings(browser, b.server, script);
        const list = [...r.screens].map(([s, ms]) => `${s || '-'} ${ms.toFixed(1)}`).join(', ');
        console.log(`browser: ${b.name}: ${path.basename(script)} played, ${r.frames} frames drawn: worst ${r.worst.toFixed(1)} ms, ${r.over} over 16.7 ms (goal 0); ` +
                    `worst on first showing: ${list}`);
      }
    }
  } finally {
    await browser.close();
    for (const b of builds) await b.server.close();
  }
})().catch((e) => {
  console.error('bench/web.js: ' + e.message);
  process.exit(1);
});
