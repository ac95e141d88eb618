// Browser figures, in the system's headless Chromium on a local server:
//   navigation to the first frame drawn (goal under 1 s), median of several loads;
//   bytes before the first frame, gzipped (goal under 2 MB), and the total once the
//   sound, music included, has arrived;
//   the frame time (steps and drawing) of the busiest screen (goal under 8 ms);
//   and, for the choice of drawing interface, the same 180 textured quads a frame drawn
//   with the canvas's 2D context and with WebGL in this Chromium.
'use strict';
const h = require('../tests/web/harness');

const LOADS = 5, FRAMES = 300;

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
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

// Runs in the page: 180 quads of 64×64 pictures (every tenth turned) per frame, each
// interface finishing its frame (a pixel read) before the clock stops.
function compareDrawingInterfaces(frames) {
  const pics = Object.values(window.Module.trw.art).filter((a) => a.w).slice(0, 10).map((a) => {
    const c = document.createElement('canvas');
    c.width = c.height = 64;
    c.getContext('2d').drawImage(a.img, 0, 0, 64, 64);
    return c;
  });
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
  const twoD = time(() => {
    x.setTransform(1, 0, 0, 1, 0, 0);
    x.fillStyle = '#8c97ab';
    x.fillRect(0, 0, 1280, 720);
    for (const q of quads) {
      const c = Math.cos(q.turn), s = Math.sin(q.turn);
      x.setTransform(64 * c, 64 * s, -64 * s, 64 * c, q.x, q.y);
      x.globalAlpha = 0.9;
      x.drawImage(pics[q.pic], 0, 0, 64, 64, 0, 0, 1, 1);
    }
  }, () => x.getImageData(0, 0, 1, 1));

  const cg = document.createElement('canvas');
  cg.width = 1280; cg.height = 720;
  const gl = cg.getContext('webgl');
  if (!gl) return { twoD, gl: null, renderer: 'no WebGL' };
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
  return { twoD, gl: glTime, renderer };
}

(async () => {
  const server = await h.serve();
  const browser = await h.launch();
  try {
    const firsts = [];
    let before = 0, total = 0, requests = 0;
    for (let i = 0; i < LOADS; ++i) {
      server.served.length = 0;
      const page = await h.openGame(browser.context, h.gameAddress(server, { seed: 1 }));
      firsts.push(await page.evaluate(() => window.trFirstFrame));
      const at = await page.evaluate(() => window.trFirstFrameAt);
      const clips = await page.evaluate(() => Object.keys(JSON.parse(new TextDecoder().decode(window.Module.FS.readFile('/web/clips.json')))).length);
      await page.waitForFunction((n) => performance.getEntriesByType('resource').filter((r) => r.name.endsWith('.mp3')).length >= n,
                                 clips, { timeout: 30000 });
      await page.waitForTimeout(200);
      const early = server.served.filter((s) => s.at <= at);
      before = early.reduce((n, s) => n + s.gzipped, 0);
      requests = early.length;
      total = server.served.reduce((n, s) => n + s.gzipped, 0);
    }
    console.log(`browser: navigation to first frame, median of ${LOADS}: ${median(firsts).toFixed(0)} ms (goal < 1000 ms); all: ${firsts.map((x) => x.toFixed(0)).join(', ')}`);
    console.log(`browser: before the first frame: ${(before / 1024).toFixed(0)} KiB gzipped in ${requests} requests (goal < 2048 KiB); with all sound and music: ${(total / 1024).toFixed(0)} KiB`);

    const screens = [
      ['main menu', {}],
      ['bank hall (first bank level, customers walking in)', { seed: 7, script: 'tests/web/scripts/level_screens.txt' }],
      ['busy screen (150 sprites, 30 texts)', { scene: 'bench/busy_screen.json' }],
    ];
    for (const [name, options] of screens) {
      const page = await h.openGame(browser.context, h.gameAddress(server, options));
      await frameTimes(page);  // rasters and texts made once
      const times = await frameTimes(page);
      const mean = times.reduce((a, b) => a + b, 0) / times.length;
      const p95 = [...times].sort((a, b) => a - b)[Math.floor(times.length * 0.95)];
      console.log(`browser: frame of the ${name}: mean ${mean.toFixed(2)} ms, 95th percentile ${p95.toFixed(2)} ms over ${FRAMES} frames (goal < 8 ms)`);
    }

    const page = await h.openGame(browser.context, h.gameAddress(server));
    const apis = await page.evaluate(compareDrawingInterfaces, 200);
    console.log(`browser: 180 textured quads a frame: 2D context ${apis.twoD.toFixed(2)} ms, WebGL ${apis.gl === null ? 'unavailable' : apis.gl.toFixed(2) + ' ms'} (${apis.renderer})`);
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((e) => {
  console.error('bench/web.js: ' + e.message);
  process.exit(1);
});
