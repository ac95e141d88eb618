// The page's side of the browser front end: the canvas, Web Audio, local storage,
// fetch and new tabs, called from engine/backend/web (declared in Js.h). The art and the
// font weights the first frame draws are ready before it (TRW.prepare, from index.html);
// after it the other font is fetched, the PNGs decoded and the screen templates the first
// frame did not show built in idle time (TRW.later), and
// an SVG is decoded when a frame first asks for it, drawn from the frame after. A script
// that runs as the page starts has every picture and font ready first, so that its
// frames are whole.
var TrwLibrary = {
  $TRW: {
    canvas: null,
    ctx: null,
    frame: 0,
    art: {},        // name → {img, w, h, svg, rasters: [id], lastMade, missed, used, file, decoding}
    pics: [null],   // handle → {src: bitmap, canvas or image, w, h, tints: Map, key, whole}; the game lets go of them
    // Maps are made on first use: the library's object is written out as source text.
    rasters: null,  // "name|w|h" → handle of the exact raster
    reported: null,
    measure: null,
    pictures: {},   // kept screenshots: name → PNG data address
    makeUntil: Infinity,  // new pictures are made until then in this frame (trw_frame_budget)
    madeInFrame: 0,       // pictures made since the frame began
    // What making a picture has cost so far: milliseconds per pixel of a raster, per text.
    rasterMsPerPixel: 0,
    textMs: 0,
    late: [],       // art a frame asked for before anything had it decoded: {name, frame}
    templatesLeft: 0,  // screen templates still to be built in idle time

    // Lists every picture under /content/art in the packed content, decoding none yet.
    // The folders' entries are read as the file system holds them, a path looked up
    // per folder rather than twice per file (some 10 ms before the first frame).
    index: function(Module) {
      if (TRW.indexed) return;
      TRW.indexed = true;
      var FS = Module.FS;
      function walk(dir, prefix) {
        var entries = FS.lookupPath(dir).node.contents;
        Object.keys(entries).forEach(function(entry) {
          var path = dir + '/' + entry;
          if (FS.isDir(entries[entry].mode)) return walk(path, prefix + entry + '/');
          var m = /^(.*)\.(svg|png)$/.exec(entry);
          if (!m) return;
          var name = prefix + m[1], svg = m[2] === 'svg';
          // An SVG wins over a PNG of the same name, as on the desktop.
          if (TRW.art[name] && TRW.art[name].svg && !svg) return;
          TRW.art[name] = {img: null, w: 0, h: 0, svg: svg, rasters: [], lastMade: -1000, missed: -1, used: -1000,
                           file: path, decoding: null};
        });
      }
      try { walk('/content/art', ''); } catch (e) { console.error('art: ' + e); }
    },

    // Decodes one picture (again, if its document was let go); the promise settles when
    // it is usable or known broken.
    decode: function(name) {
      var art = TRW.art[name];
      if (!art) return Promise.resolve();
      if (art.decoding) return art.decoding;
      var img = new Image();
      img.src = URL.createObjectURL(new Blob([Module.FS.readFile(art.file)], {type: art.svg ? 'image/svg+xml' : 'image/png'}));
      art.decoding = img.decode().then(function() {
        art.img = img;
        art.w = img.naturalWidth;
        art.h = img.naturalHeight;
      }, function() {
        console.warn('sprite "' + name + '": ' + art.file + ' cannot be decoded by the browser');
        if (TRW.art[name] === art) delete TRW.art[name];
      }).then(function() {
        URL.revokeObjectURL(img.src);
        return art.img === img ? art : null;
      });
      return art.decoding;
    },

    // An SVG's decoded document is what its rasters are made from, and large (some 30 MB
    // for the game's art): one is decoded when a frame first asks for the picture (drawn
    // from the frame after), kept while frames ask for rasters of it and let go once none
    // has in a while (its size stays known). One asked for again is decoded again, a
    // raster of it at another size standing in meanwhile. With every picture made ready
    // at once (a script's frames have no time to decode between them) none is let go.
    keepAll: false,
    letGo: function(art) {
      if (TRW.keepAll || !art.svg || !art.img) return;
      art.img = null;
      art.decoding = null;
    },
    // Frames a document is kept after a frame last asked for a raster of it (as long as the
    // game keeps the rasters it no longer draws).
    keepFrames: 300,
    sweep: function() {
      for (var name in TRW.art) {
        var art = TRW.art[name];
        if (art.img && TRW.frame - art.used > TRW.keepFrames) TRW.letGo(art);
      }
    },

    // The packed fonts and the pictures and font weights named ("font:400"; all of them
    // when `names` is null, which keeps them all from then on): the promise settles when
    // they are ready to draw.
    prepare: function(Module, names) {
      TRW.index(Module);
      if (!names) TRW.keepAll = true;
      var jobs = [];
      TRW.fonts.forEach(function(f) {
        if (f.packed || !names || names.indexOf('font:' + f.weight) >= 0) jobs.push(TRW.loadFont(f));
      });
      (names || Object.keys(TRW.art)).forEach(function(n) { if (n.indexOf('font:') !== 0) jobs.push(TRW.decode(n)); });
      return Promise.all(jobs);
    },
    // The weights of the game's font: the bold one packed (every screen's titles and buttons
    // use it), the regular one a file of the site, fetched when a frame first has text in it
    // or after the first frame. No text is made in a weight before its font is ready.
    fonts: [{file: 'Quicksand-Regular.woff2', weight: '400', packed: false},
            {file: 'Quicksand-Bold.woff2', weight: '700', packed: true}],
    fontsReady: {},  // weight → true once its font loaded (or failed: its texts use the page font)
    loadFont: function(f) {
      if (f.loading) return f.loading;
      var face = null;
      try {
        face = new FontFace('Quicksand', f.packed ? Module.FS.readFile('/web/fonts/' + f.file) : 'url(fonts/' + f.file + ')',
                            {weight: f.weight});
        document.fonts.add(face);
      } catch (e) {
        console.error('font ' + f.file + ': ' + e + '; texts use the page font');
      }
      f.loading = (face ? face.load() : Promise.resolve()).catch(function(e) {
        console.error('font ' + f.file + ': ' + e + '; texts use the page font');
      }).then(function() { TRW.fontsReady[f.weight] = true; });
      return f.loading;
    },
    // Whether texts in this weight can be made now; starts its font otherwise.
    fontReady: function(bold) {
      var weight = bold ? '700' : '400';
      if (TRW.fontsReady[weight]) return true;
      TRW.fonts.forEach(function(f) { if (f.weight === weight) TRW.loadFont(f); });
      // A weight the page has no font for is drawn in the page's own.
      return !TRW.fonts.some(function(f) { return f.weight === weight; });
    },

    // The PNGs not decoded yet, a few at a time while the page is idle (each is its own
    // picture, drawn at any size). The SVGs wait until a frame asks for them: decoded
    // ahead, their documents would all be kept or all be let go, which the page pays
    // for in a collection of some 30 MB in the middle of a later frame.
    later: function() {
      TRW.fonts.forEach(TRW.loadFont);
      var left = Object.keys(TRW.art).filter(function(n) { return !TRW.art[n].decoding && !TRW.art[n].svg; });
      var idle = window.requestIdleCallback || function(f) { return setTimeout(function() { f({timeRemaining: function() { return 8; }}); }, 1); };
      var busy = 0;
      function more(deadline) {
        while (left.length && busy < 4 && deadline.timeRemaining() > 4) {
          var name = left.shift();
          if (TRW.art[name] && TRW.art[name].decoding) continue;
          ++busy;
          TRW.decode(name).then(function() { --busy; if (left.length) idle(more); });
        }
        if (left.length && busy === 0) idle(more);
      }
      idle(more);
      TRW.buildTemplates();
    },
    // The screen templates the first frame did not show, one or more each idle time (again
    // when the game starts over).
    buildTemplates: function() {
      var idle = window.requestIdleCallback || function(f) { return setTimeout(function() { f({timeRemaining: function() { return 8; }}); }, 1); };
      var running = TRW.templatesLeft > 0;
      TRW.templatesLeft = Module._tr_templates_later(0);
      function build(deadline) {
        do TRW.templatesLeft = Module._tr_templates_later(1);
        while (TRW.templatesLeft > 0 && deadline.timeRemaining() > 10);
        if (TRW.templatesLeft > 0) idle(build);
      }
      if (TRW.templatesLeft > 0 && !running) idle(build);
    },
    // Pictures still to be decoded in idle time (all of them, once every picture was asked
    // to be made ready).
    pending: function() {
      var n = TRW.templatesLeft;
      for (var k in TRW.art) if (!TRW.art[k].w && (!TRW.art[k].svg || TRW.keepAll)) ++n;
      return n;
    },
    // Whether the page made every picture ready before the game started (a script runs).
    allPrepared: false,
    planned: null,

    context: function() {
      if (!TRW.ctx) {
        TRW.rasters = new Map();
        TRW.reported = new Set();
        TRW.canvas = Module.canvas;
        TRW.ctx = TRW.canvas.getContext('2d', {alpha: false});
        TRW.measure = TRW.surface(1, 1).getContext('2d');
      }
      return TRW.ctx;
    },

    // A bitmap to draw into, kept off the page: no element in the document's tree for
    // each of the hundreds of rasters and texts a session makes.
    surface: function(w, h) {
      if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(w, h);
      var c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      return c;
    },

    // A picture once drawn, as a bitmap: the page draws it without first copying the
    // canvas it was made on, and that canvas's memory goes at once (where bitmaps can be
    // taken from canvases; else the canvas stays the picture).
    settle: function(c) {
      if (typeof c.transferToImageBitmap === 'function') {
        try { return c.transferToImageBitmap(); } catch (e) {}
      }
      return c;
    },
    drop: function(src) {
      if (!src) return;
      if (typeof src.close === 'function') src.close();
      else if (src.width !== undefined && src.getContext) { src.width = 0; src.height = 0; }
    },

    // Whether a picture expected to take `ms` may be made in this frame: not past the
    // frame's budget, and not one that would run over it unless it is the frame's first
    // (something is made every frame, however large).
    mayMake: function(ms) {
      var now = performance.now();
      return now <= TRW.makeUntil && (TRW.madeInFrame === 0 || now + ms <= TRW.makeUntil);
    },
    // The running cost of one kind of picture, from the time one just took.
    cost: function(average, took) { return average ? average * 0.7 + took * 0.3 : took; },

    newPicture: function(src, w, h, key) {
      TRW.pics.push({src: src, w: w, h: h, tints: null, key: key});
      return TRW.pics.length - 1;
    },

    // The picture multiplied by a colour, kept while the picture lives.
    tinted: function(pic, r, g, b) {
      if (r === 1 && g === 1 && b === 1) return pic.src;
      var key = ((r * 255) << 16) | ((g * 255) << 8) | (b * 255);
      if (!pic.tints) pic.tints = new Map();
      var t = pic.tints.get(key);
      if (t) return t;
      t = TRW.surface(Math.max(1, pic.w), Math.max(1, pic.h));
      var c = t.getContext('2d');
      c.drawImage(pic.src, 0, 0, t.width, t.height);
      c.globalCompositeOperation = 'multiply';
      c.fillStyle = 'rgb(' + r * 255 + ',' + g * 255 + ',' + b * 255 + ')';
      c.fillRect(0, 0, t.width, t.height);
      // Multiplying fills the clear parts too; keep only where the picture was.
      c.globalCompositeOperation = 'destination-in';
      c.drawImage(pic.src, 0, 0, t.width, t.height);
      if (pic.tints.size > 16) {
        pic.tints.forEach(TRW.drop);
        pic.tints.clear();
      }
      t = TRW.settle(t);
      pic.tints.set(key, t);
      return t;
    },

    textPicture: function(text, px, bold, wrap, maxHeight, align, outline) {
      var m = TRW.measure;
      m.font = (bold ? '700 ' : '400 ') + px + 'px Quicksand';
      var metrics = m.measureText('Hg');
      var ascent = Math.ceil(metrics.fontBoundingBoxAscent), descent = Math.ceil(metrics.fontBoundingBoxDescent);
      var lineHeight = ascent + descent;
      // With a height to keep to, lines past it are never measured; the last kept ends in "…".
      var maxLines = maxHeight > 0 ? Math.max(1, Math.floor(maxHeight / lineHeight)) : Infinity;
      var lines = [], cut = false;
      var paragraphs = text.split('\n');
      for (var p = 0; p < paragraphs.length && !cut; ++p) {
        if (lines.length >= maxLines) { cut = paragraphs.slice(p).join('').trim() !== ''; break; }
        if (!(wrap > 0)) { lines.push(paragraphs[p]); continue; }
        var words = paragraphs[p].split(' '), line = '';
        for (var k = 0; k < words.length; ++k) {
          var attempt = line ? line + ' ' + words[k] : words[k];
          if (line && m.measureText(attempt).width > wrap) {
            lines.push(line);
            line = words[k];
            if (lines.length >= maxLines) { cut = true; break; }
          } else line = attempt;
        }
        if (!cut) lines.push(line);
      }
      if (lines.length > maxLines) { lines.length = maxLines; cut = true; }
      if (cut && lines.length) {
        var last = lines[lines.length - 1].replace(/ +$/, '');
        while (last && wrap > 0 && m.measureText(last + '\u2026').width > wrap) last = last.slice(0, -1);
        lines[lines.length - 1] = last + '\u2026';
      }
      var widths = lines.map(function(l) { return m.measureText(l).width; });
      var w = Math.ceil(Math.max.apply(null, widths));
      if (wrap > 0 && lines.length > 1) w = Math.max(w, wrap);
      var h = lineHeight * lines.length;
      if (w <= 0 || h <= 0) return null;
      function paint(pad, stroke) {
        var c = TRW.surface(w + 2 * pad, h + 2 * pad);
        var x = c.getContext('2d');
        x.font = m.font;
        x.fillStyle = x.strokeStyle = '#fff';
        x.textBaseline = 'alphabetic';
        x.lineJoin = 'round';
        x.lineWidth = 2 * pad;
        lines.forEach(function(l, i) {
          var lx = pad + (align === 0 ? 0 : align === 2 ? w - widths[i] : (w - widths[i]) / 2);
          var ly = pad + ascent + i * lineHeight;
          if (stroke) x.strokeText(l, lx, ly);
          x.fillText(l, lx, ly);
        });
        return TRW.settle(c);
      }
      var fill = paint(0, false);
      var result = {fill: TRW.newPicture(fill, fill.width, fill.height, null), w: fill.width, h: fill.height,
                    outline: 0, ow: 0, oh: 0};
      if (outline > 0) {
        var o = paint(outline, true);
        result.outline = TRW.newPicture(o, o.width, o.height, null);
        result.ow = o.width;
        result.oh = o.height;
      }
      return result;
    },

    release: function(id) {
      var p = TRW.pics[id];
      if (!p) return;
      TRW.pics[id] = null;
      TRW.drop(p.src);
      if (p.tints) p.tints.forEach(TRW.drop);
    },

    // Web Audio: one gain per channel; clips fetched and decoded once by address.
    audio: null,
    channels: [null],
    buffers: {},
    unlocked: false,
    audioContext: function() {
      if (!TRW.audio) {
        var C = window.AudioContext || window.webkitAudioContext;
        if (!C) return null;
        try { TRW.audio = new C(); } catch (e) { return null; }
      }
      return TRW.audio;
    },
    buffer: function(url) {
      var b = TRW.buffers[url];
      if (b) return b;
      var ctx = TRW.audioContext();
      b = TRW.buffers[url] = {ready: null, promise: null};
      if (!ctx) return b;
      b.promise = fetch(url).then(function(r) {
        if (!r.ok) throw new Error('HTTP status ' + r.status);
        return r.arrayBuffer();
      }).then(function(bytes) {
        return new Promise(function(ok, fail) { ctx.decodeAudioData(bytes, ok, fail); });
      }).then(function(decoded) { b.ready = decoded; return decoded; }, function(e) {
        console.warn('sound clip ' + url + ': ' + (e && e.message ? e.message : e));
      });
      return b;
    },
    startSource: function(ch) {
      var ctx = TRW.audio;
      if (!ctx || !TRW.unlocked || !ch.url) return;
      var b = TRW.buffer(ch.url);
      var token = ch.token;
      var begin = function(decoded) {
        if (!decoded || ch.token !== token || ch.closed) return;
        // A one-shot that arrives late plays only what is left of it.
        var late = (performance.now() - ch.started) / 1000;
        if (!ch.loop && late >= ch.seconds) return;
        var s = ctx.createBufferSource();
        s.buffer = decoded;
        if (ch.loop) {
          s.loop = true;
          // The encoder pads the end; the loop keeps to the clip's own length.
          s.loopStart = 0;
          s.loopEnd = Math.min(decoded.duration, ch.seconds || decoded.duration);
        }
        s.connect(ch.gain);
        s.start(0, ch.loop ? 0 : Math.max(0, late));
        ch.source = s;
      };
      if (b.ready) begin(b.ready);
      else if (b.promise) b.promise.then(begin);
    },
    stopSource: function(ch) {
      if (ch.source) { try { ch.source.stop(); } catch (e) {} ch.source.disconnect(); ch.source = null; }
    },
    // The audio context is made once the first frame is up (or at the first tap, if that
    // comes sooner): channels opened before then get their gains now.
    startAudio: function() {
      var ctx = TRW.audioContext();
      if (!ctx) return null;
      TRW.channels.forEach(function(ch) {
        if (!ch || ch.gain || ch.closed) return;
        ch.gain = ctx.createGain();
        ch.gain.gain.value = ch.volume;
        ch.gain.connect(ctx.destination);
      });
      return ctx;
    },
    // Browsers start sound only from the player's own tap or key.
    unlock: function() {
      var ctx = TRW.startAudio();
      if (!ctx || TRW.unlocked) return;
      TRW.unlocked = true;
      if (ctx.resume) ctx.resume();
      TRW.channels.forEach(function(ch) { if (ch && ch.url && ch.loop) TRW.startSource(ch); });
    },
    // Fetches and decodes the clips ahead of use, music last (after the first frame).
    preload: function(clips) {
      var names = Object.keys(clips);
      names.filter(function(n) { return !clips[n].music; }).forEach(function(n) { TRW.buffer(clips[n].url); });
      names.filter(function(n) { return clips[n].music; }).forEach(function(n) { TRW.buffer(clips[n].url); });
    },

    memoryOnly: false
  },

  trw_canvas_size: function(pw, ph, cw, ch) {
    var c = TRW.context() && TRW.canvas;
    HEAP32[pw >> 2] = c.width;
    HEAP32[ph >> 2] = c.height;
    HEAPF32[cw >> 2] = c.clientWidth || c.width;
    HEAPF32[ch >> 2] = c.clientHeight || c.height;
  },

  trw_art_size: function(namePtr, wPtr, hPtr) {
    TRW.context();
    var name = UTF8ToString(namePtr), art = TRW.art[name];
    if (art && !art.w) {
      // Not drawn before: decoded now, drawn from the first frame after it is ready.
      if (!art.decoding) TRW.late.push({name: name, frame: TRW.frame});
      TRW.decode(name);
      return 0;
    }
    if (!art || !art.h) {
      if (!TRW.reported.has(name)) {
        TRW.reported.add(name);
        console.warn('sprite "' + name + '": no art by that name under content/art');
      }
      return 0;
    }
    HEAP32[wPtr >> 2] = art.w;
    HEAP32[hPtr >> 2] = art.h;
    return 1;
  },

  trw_sprite: function(namePtr, w, h, twPtr, thPtr, exactPtr) {
    TRW.context();
    var name = UTF8ToString(namePtr), art = TRW.art[name];
    if (art && !art.w) TRW.decode(name);
    if (!art || !art.w) return 0;
    art.used = TRW.frame;
    var id;
    if (!art.svg) {
      // A PNG is decoded once at its own size and scaled as drawn.
      id = art.rasters[0];
      if (!id) { id = TRW.newPicture(art.img, art.w, art.h, null); TRW.pics[id].whole = true; art.rasters.push(id); }
    } else {
      w = Math.min(4096, Math.max(1, w | 0));
      h = Math.min(4096, Math.max(1, h | 0));
      var key = name + '|' + w + '|' + h;
      id = TRW.rasters.get(key);
      if (!id && art.img && !TRW.mayMake(TRW.rasterMsPerPixel * w * h)) return 0;
      if (!id) {
        // While the size keeps changing (a tween) the nearest raster stands in, with a
        // fresh one at most every 30 frames; the exact one once the size holds. So it
        // does while a document let go is decoded again.
        var animating = art.missed === TRW.frame - 1 && TRW.frame - art.lastMade < 30;
        art.missed = TRW.frame;
        var live = art.rasters.filter(function(r) { return TRW.pics[r]; });
        art.rasters = live;
        if (!art.img) {
          TRW.decode(name);
          if (!live.length) return 0;
        }
        if ((animating || !art.img) && live.length) {
          id = live.reduce(function(best, r) {
            var p = TRW.pics[r], q = TRW.pics[best];
            return Math.abs(p.w * p.h - w * h) < Math.abs(q.w * q.h - w * h) ? r : best;
          });
        } else {
          var began = performance.now();
          var c = TRW.surface(w, h);
          c.getContext('2d').drawImage(art.img, 0, 0, w, h);
          id = TRW.newPicture(TRW.settle(c), w, h, key);
          TRW.rasterMsPerPixel = TRW.cost(TRW.rasterMsPerPixel, (performance.now() - began) / (w * h));
          TRW.madeInFrame++;
          TRW.rasters.set(key, id);
          art.rasters.push(id);
          art.lastMade = TRW.frame;
        }
      }
    }
    var pic = TRW.pics[id];
    HEAP32[twPtr >> 2] = pic.w;
    HEAP32[thPtr >> 2] = pic.h;
    HEAP32[exactPtr >> 2] = pic.whole || pic.key === name + '|' + w + '|' + h ? 1 : 0;
    return id;
  },

  trw_text: function(textPtr, px, bold, wrap, maxHeight, align, outline, out) {
    TRW.context();
    if (!TRW.fontReady(bold) || !TRW.mayMake(TRW.textMs)) return -1;
    var began = performance.now();
    var t = TRW.textPicture(UTF8ToString(textPtr), px, bold, wrap, maxHeight, align, outline);
    TRW.textMs = TRW.cost(TRW.textMs, performance.now() - began);
    TRW.madeInFrame++;
    if (!t) return 0;
    HEAP32[(out >> 2) + 0] = t.fill;
    HEAP32[(out >> 2) + 1] = t.w;
    HEAP32[(out >> 2) + 2] = t.h;
    HEAP32[(out >> 2) + 3] = t.outline;
    HEAP32[(out >> 2) + 4] = t.ow;
    HEAP32[(out >> 2) + 5] = t.oh;
    return 1;
  },

  trw_draw: function(ptr, count, clipX, clipY, clipW, clipH) {
    var ctx = TRW.context(), c = TRW.canvas;
    var f = HEAPF32.subarray(ptr >> 2, (ptr >> 2) + count);
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, c.width, c.height);
    ctx.save();
    ctx.beginPath();
    ctx.rect(clipX, clipY, clipW, clipH);
    ctx.clip();
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = 'medium';
    var i = 0;
    while (i < count) {
      var op = f[i], id = f[i + 1], pic = id ? TRW.pics[id] : null;
      var tail, r, g, b, a;
      if (op === 1) {
        tail = i + 12;
        r = f[tail]; g = f[tail + 1]; b = f[tail + 2]; a = f[tail + 3];
        ctx.setTransform(f[i + 6], f[i + 7], f[i + 8], f[i + 9], f[i + 10], f[i + 11]);
        ctx.globalAlpha = a;
        if (!id) {
          ctx.fillStyle = 'rgb(' + r * 255 + ',' + g * 255 + ',' + b * 255 + ')';
          ctx.fillRect(0, 0, 1, 1);
        } else if (pic) {
          var sx = Math.round(f[i + 2] * pic.w), sy = Math.round(f[i + 3] * pic.h);
          var sw = Math.max(1, Math.round(f[i + 4] * pic.w) - sx), sh = Math.max(1, Math.round(f[i + 5] * pic.h) - sy);
          ctx.drawImage(TRW.tinted(pic, r, g, b), sx, sy, sw, sh, 0, 0, 1, 1);
        }
        i = tail + 4;
      } else if (op === 2) {
        var n = f[i + 2], pts = i + 9;
        tail = pts + 2 * n;
        r = f[tail]; g = f[tail + 1]; b = f[tail + 2]; a = f[tail + 3];
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.beginPath();
        ctx.moveTo(f[pts], f[pts + 1]);
        for (var k = 1; k < n; ++k) ctx.lineTo(f[pts + 2 * k], f[pts + 2 * k + 1]);
        ctx.closePath();
        ctx.globalAlpha = a;
        if (!id) {
          ctx.fillStyle = 'rgb(' + r * 255 + ',' + g * 255 + ',' + b * 255 + ')';
          ctx.fill();
        } else if (pic) {
          ctx.clip();
          ctx.setTransform(f[i + 3], f[i + 4], f[i + 5], f[i + 6], f[i + 7], f[i + 8]);
          ctx.drawImage(TRW.tinted(pic, r, g, b), 0, 0, pic.w, pic.h, 0, 0, 1, 1);
        }
        ctx.restore();
        i = tail + 4;
      } else {
        console.error('canvas: unknown drawing command ' + op);
        break;
      }
    }
    ctx.restore();
    TRW.frame++;
    if (TRW.frame % 60 === 0) TRW.sweep();
    if (Module.onFrameDrawn) Module.onFrameDrawn(TRW.frame);
  },

  trw_release: function(id) {
    var p = TRW.pics[id];
    // A PNG's one picture is the decoded file, shared by every size it is drawn at.
    if (!p || p.whole) return;
    if (p.key && TRW.rasters.get(p.key) === id) TRW.rasters.delete(p.key);
    TRW.release(id);
  },

  trw_frame_budget: function(ms) {
    TRW.makeUntil = ms > 0 ? performance.now() + ms : Infinity;
    TRW.madeInFrame = 0;
  },

  trw_all_prepared: function() { return TRW.allPrepared ? 1 : 0; },

  // The art the first frame draws, one name a line, for the page to decode before it.
  trw_templates_waiting: function() { if (TRW.ctx) TRW.buildTemplates(); },

  trw_plan: function(namesPtr) {
    TRW.planned = UTF8ToString(namesPtr).split('\n').filter(function(n) { return n; });
  },

  trw_finish_frame: function() {
    TRW.context().getImageData(0, 0, 1, 1);
  },

  trw_keep_picture: function(namePtr) {
    TRW.pictures[UTF8ToString(namePtr)] = TRW.canvas.toDataURL('image/png');
  },

  trw_audio_open: function() {
    var ctx = TRW.audio;
    var ch = {gain: ctx ? ctx.createGain() : null, volume: 1, url: '', loop: false, seconds: 0, started: 0,
              source: null, token: 0, closed: false};
    if (ch.gain) ch.gain.connect(ctx.destination);
    TRW.channels.push(ch);
    return TRW.channels.length - 1;
  },
  trw_audio_close: function(id) {
    var ch = TRW.channels[id];
    if (!ch) return;
    TRW.stopSource(ch);
    ch.closed = true;
    if (ch.gain) ch.gain.disconnect();
    TRW.channels[id] = null;
  },
  trw_audio_play: function(id, urlPtr, loop, seconds) {
    var ch = TRW.channels[id];
    if (!ch) return;
    TRW.stopSource(ch);
    ch.url = UTF8ToString(urlPtr);
    ch.loop = !!loop;
    ch.seconds = seconds;
    ch.started = performance.now();
    ch.token++;
    TRW.startSource(ch);
  },
  trw_audio_stop: function(id) {
    var ch = TRW.channels[id];
    if (!ch) return;
    TRW.stopSource(ch);
    ch.url = '';
    ch.token++;
  },
  trw_audio_gain: function(id, gain) {
    var ch = TRW.channels[id];
    if (!ch) return;
    ch.volume = gain;
    if (ch.gain) ch.gain.gain.value = gain;
  },
  trw_audio_playing: function(id) {
    var ch = TRW.channels[id];
    if (!ch || !ch.url) return 0;
    // Whether or not the browser lets it sound yet, a clip plays for its own length.
    return ch.loop || (performance.now() - ch.started) / 1000 < ch.seconds ? 1 : 0;
  },

  trw_store_usable: function() {
    try {
      var s = window.localStorage, probe = '\u0000probe';
      s.setItem(probe, '1');
      s.removeItem(probe);
      return 1;
    } catch (e) {
      return 0;
    }
  },
  trw_save_held_elsewhere: function() {
    return Module.trSaveHeldElsewhere ? 1 : 0;
  },
  trw_store_keys: function(prefixPtr) {
    try {
      var prefix = UTF8ToString(prefixPtr), s = window.localStorage, keys = [];
      for (var i = 0; i < s.length; ++i) {
        var k = s.key(i);
        if (k !== null && k.indexOf(prefix) === 0) keys.push(k);
      }
      if (!keys.length) return 0;
      var joined = keys.join('\u0000') + '\u0000';
      var size = lengthBytesUTF8(joined) + 1;
      var out = _malloc(size);
      stringToUTF8(joined, out, size);
      // stringToUTF8 stops at nothing, so the NULs between keys are kept.
      return out;
    } catch (e) {
      return 0;
    }
  },
  trw_store_get: function(keyPtr) {
    try {
      var v = window.localStorage.getItem(UTF8ToString(keyPtr));
      if (v === null) return 0;
      var size = lengthBytesUTF8(v) + 1, out = _malloc(size);
      stringToUTF8(v, out, size);
      return out;
    } catch (e) {
      return 0;
    }
  },
  trw_store_set: function(keyPtr, valuePtr) {
    try {
      window.localStorage.setItem(UTF8ToString(keyPtr), UTF8ToString(valuePtr));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  trw_store_remove: function(keyPtr) {
    try {
      window.localStorage.removeItem(UTF8ToString(keyPtr));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  trw_fetch: function(id, urlPtr, timeoutSeconds, maxBytes) {
    var url = UTF8ToString(urlPtr);
    var secure = /^https:/i.test(url);
    var abort = typeof AbortController === 'function' ? new AbortController() : null;
    var timedOut = false;
    var timer = setTimeout(function() { timedOut = true; if (abort) abort.abort(); }, timeoutSeconds * 1000);
    var status = 0, finished = false;
    function done(ok, text) {
      if (finished) return;
      finished = true;
      clearTimeout(timer);
      var size = lengthBytesUTF8(text) + 1, p = _malloc(size);
      stringToUTF8(text, p, size);
      _tr_page_done(id, ok ? 1 : 0, status, p);
      _free(p);
    }
    function fail(e) {
      done(false, timedOut || (e && e.name === 'AbortError') ? 'timed out' : (e && e.message) || 'the page could not be fetched');
    }
    fetch(url, {signal: abort ? abort.signal : undefined, credentials: 'omit', redirect: 'follow'})
      .then(function(r) {
        status = r.status;
        var landed = r.url || url;
        if (!/^https?:/i.test(landed)) throw new Error('redirected to an address that is not http or https');
        // A page asked for over https is never taken from plain http.
        if (secure && !/^https:/i.test(landed)) throw new Error('redirected from https to an address that is not https');
        if (status >= 300) throw new Error('HTTP status ' + status);
        var tooLarge = 'the page is larger than ' + maxBytes + ' bytes';
        var length = Number(r.headers.get('Content-Length'));
        if (length > maxBytes) throw new Error(tooLarge);
        if (!r.body || !r.body.getReader) {
          return r.arrayBuffer().then(function(buffer) {
            if (buffer.byteLength > maxBytes) throw new Error(tooLarge);
            return new Uint8Array(buffer);
          });
        }
        // Read as it comes and stop at the cap, so a huge page is never held whole.
        var reader = r.body.getReader(), parts = [], total = 0;
        function next() {
          return reader.read().then(function(step) {
            if (step.done) {
              var all = new Uint8Array(total), at = 0;
              parts.forEach(function(part) { all.set(part, at); at += part.length; });
              return all;
            }
            total += step.value.length;
            if (total > maxBytes) {
              reader.cancel();
              if (abort) abort.abort();
              throw new Error(tooLarge);
            }
            parts.push(step.value);
            return next();
          });
        }
        return next();
      })
      .then(function(bytes) {
        var text;
        try {
          text = new TextDecoder('utf-8', {fatal: true}).decode(bytes);
        } catch (e) {
          throw new Error('the page is not UTF-8 text');
        }
        // A NUL would end the text on its way in; such a page is not text anyway.
        if (text.indexOf('\u0000') >= 0) throw new Error('the page is not text');
        done(true, text);
      })
      .catch(fail);
  },

  trw_open_tab: function(urlPtr) {
    var w = window.open(UTF8ToString(urlPtr), '_blank');
    // The game's page is none of the new tab's business.
    if (w) { try { w.opener = null; } catch (e) {} }
    return w ? 1 : 0;
  },

  trw_online: function() { return navigator.onLine === false ? 0 : 1; },

  trw_script_done: function(ok, reportPtr) {
    var report = JSON.parse(UTF8ToString(reportPtr));
    Module.scriptResults = Module.scriptResults || [];
    Module.scriptResults.push(report);
    if (!ok) console.error(report.error);
    if (Module.onScriptDone) Module.onScriptDone(report);
  },

  trw_page_report: function(token, ok, status, textPtr) {
    var waiting = Module.pageReports && Module.pageReports[token];
    if (!waiting) return;
    delete Module.pageReports[token];
    waiting({ok: !!ok, status: status, text: UTF8ToString(textPtr)});
  },

  trw_set_title: function(titlePtr) {
    var t = UTF8ToString(titlePtr);
    if (t) document.title = t;
  },

  trw_full_screen: function(on) {
    var page = Module['page'];
    if (page && page.fullScreen) page.fullScreen(!!on);
  },

  trw_console: function(level, textPtr) {
    var t = UTF8ToString(textPtr);
    (level >= 2 ? console.error : level === 1 ? console.warn : console.log)(t);
  }
};

TrwLibrary.$TRW__postset = 'Module["trw"] = TRW;';
autoAddDeps(TrwLibrary, '$TRW');
mergeInto(LibraryManager.library, TrwLibrary);
