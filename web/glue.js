// The page side of the browser back end: canvas drawing, pictures, fonts, WebAudio and the
// page's events. The module (firtree.js) calls FT.*; FT calls the module's web_* exports.
"use strict";

const FT = {
  canvas: null,
  ctx: null,
  stale: false,
  painting: false,
  columns: [0, 0], // the screen's, on the canvas, while it is painted
  fontMetrics: { upem: 1000, ascender: 800, descender: -200, lineGap: 0 },
  fontFamily: "game, fallback",

  // The canvas fills the page in device pixels; the game fills it, its controls kept off
  // the safe-area insets (top, right, bottom, left in device pixels, from the page's CSS).
  insets: [0, 0, 0, 0],
  fit() {
    const c = FT.canvas, dpr = window.devicePixelRatio || 1;
    const w = Math.round(c.clientWidth * dpr), h = Math.round(c.clientHeight * dpr);
    const probe = getComputedStyle(document.getElementById("safe"));
    const insets = ["Top", "Right", "Bottom", "Left"].map((side) => (parseFloat(probe[`padding${side}`]) || 0) * dpr);
    if (c.width === w && c.height === h && insets.every((v, i) => v === FT.insets[i])) return;
    c.width = w;
    c.height = h;
    FT.insets = insets;
    FT.stale = true;
    FT.wake();
  },

  // News for the module: a game standing still runs a frame for it at once.
  wake() {
    if (window.Module && Module.calledRun && Module._web_wake) Module._web_wake();
  },

  takeStale() {
    const s = FT.stale;
    FT.stale = false;
    return s;
  },

  // Pictures decoded since the canvas last asked: it repaints them where they are shown.
  decoded: [],
  takeDecoded() {
    const d = FT.decoded;
    FT.decoded = [];
    return d;
  },

  begin(x, y, w, h) {
    if (!FT.painted) FT.firstFrame();
    const ctx = FT.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    FT.clearAround(0, 0, ctx.canvas.width, ctx.canvas.height, x, y, w, h);
    FT.unfilled = [x, y, w, h];
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    FT.columns = [x, x + w];
    FT.painting = true;
    FT.startPaint();
  },

  // A part of the canvas repainted: cleared, and nothing drawn outside it nor outside the
  // game's pixels (gx, gy, gw, gh). What lies off the game's pixels is cleared first, then
  // clipped: WebKit lets a scaled SVG blend into the row next to its clip, which a whole
  // repaint leaves once, not again and again.
  beginArea(x, y, w, h, gx, gy, gw, gh) {
    const ctx = FT.ctx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    FT.clearAround(x, y, w, h, gx, gy, gw, gh);
    const ix = Math.max(x, gx), iy = Math.max(y, gy);
    const iw = Math.min(x + w, gx + gw) - ix, ih = Math.min(y + h, gy + gh) - iy;
    FT.unfilled = iw > 0 && ih > 0 ? [ix, iy, iw, ih] : null;
    ctx.save();
    ctx.beginPath();
    ctx.rect(x, y, w, h);
    ctx.clip();
    ctx.beginPath();
    ctx.rect(gx, gy, gw, gh);
    ctx.clip();
    FT.columns = [gx, gx + gw];
    FT.painting = true;
    FT.startPaint();
  },

  // The screen's part of a repainted area is cleared as the first thing is drawn in it, but
  // for what that paints opaque (a background: the whole screen's pixels filled for nothing
  // at every frame).
  unfilled: null, // [x, y, w, h]
  clear(x, y, w, h) {
    if (w <= 0 || h <= 0) return;
    const ctx = FT.ctx;
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#000";
    ctx.fillRect(x, y, w, h);
  },
  // Clears the parts of the rectangle outside the inner one, clipped to it.
  clearAround(x, y, w, h, ix, iy, iw, ih) {
    const x0 = Math.max(x, ix), y0 = Math.max(y, iy);
    const x1 = Math.min(x + w, ix + iw), y1 = Math.min(y + h, iy + ih);
    if (x1 <= x0 || y1 <= y0) return FT.clear(x, y, w, h);
    FT.clear(x, y, w, y0 - y);
    FT.clear(x, y1, w, y + h - y1);
    FT.clear(x, y0, x0 - x, y1 - y0);
    FT.clear(x1, y0, x + w - x1, y1 - y0);
  },
  // Before a draw: `cover` the whole pixels [x0, y0, x1, y1] it paints opaque, if any.
  clearUnder(cover) {
    const u = FT.unfilled;
    if (!u) return;
    FT.unfilled = null;
    if (cover) FT.clearAround(u[0], u[1], u[2], u[3], cover[0], cover[1], cover[2] - cover[0], cover[3] - cover[1]);
    else FT.clear(u[0], u[1], u[2], u[3]);
  },

  end() {
    FT.clearUnder(null);
    FT.ctx.restore();
    FT.painting = false;
  },

  // Pictures for play scripts: drawn on a canvas of their own, as big as the screen they show.
  shots: {},
  shotBegin(w, h) {
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    FT.pageCtx = FT.ctx;
    FT.ctx = c.getContext("2d", { alpha: false });
  },
  shotEnd(name) {
    FT.shots[name] = FT.ctx.canvas.toDataURL("image/png");
    FT.ctx = FT.pageCtx;
  },
  // Every picture of the build decoded, so that pictures taken at once show all their art.
  preloadPictures() {
    const names = [];
    const walk = (dir) => {
      for (const entry of Module.FS.readdir(dir)) {
        if (entry === "." || entry === "..") continue;
        const path = `${dir}/${entry}`;
        if (Module.FS.isDir(Module.FS.stat(path).mode)) walk(path);
        else if (entry.endsWith(".svg")) names.push(path.slice("/assets/".length, -".svg".length));
      }
    };
    walk("/assets");
    return Promise.all(names.map((n) => FT.image(n).ready));
  },

  // The pictures of the views the shown one leads to, decoded ahead one at a time and drawn
  // into their bitmaps at the sizes they are shown at (`scale` output pixels a canvas unit,
  // as now), so that no frame of a tap waits for them. Each step waits until the player has
  // left the page alone for a moment: decoding a picture is a long task on a phone, and one
  // that starts as a finger comes down delays the answer to that tap.
  ahead: [], // the first is on its way
  aheadSizes: new Map(), // name → [[w, h], ...] in canvas units
  aheadScale: 1,
  // A line a picture: "name w h w h ...".
  prefetch(lines, scale) {
    const idle = FT.ahead.length === 0;
    FT.aheadScale = scale;
    for (const line of lines) {
      const [n, ...v] = line.split(" ");
      if (FT.images.has(n) || FT.ahead.includes(n)) continue;
      FT.ahead.push(n);
      const sizes = [];
      for (let i = 0; i + 1 < v.length; i += 2) sizes.push([Number(v[i]), Number(v[i + 1])]);
      FT.aheadSizes.set(n, sizes);
    }
    if (idle && FT.ahead.length) FT.drawAhead();
  },
  drawAhead() {
    FT.whenQuiet(() => {
      const name = FT.ahead[0], p = FT.image(name);
      p.ready.then(() => FT.whenQuiet(() => {
        // The size the canvas computes, in single precision as it does.
        const out = (v) => Math.fround(v * FT.aheadScale);
        if (p.svg) for (const [w, h] of FT.aheadSizes.get(name)) FT.bitmap(name, p.img, out(w), out(h));
        FT.aheadSizes.delete(name);
        FT.ahead.shift();
        if (FT.ahead.length) FT.drawAhead();
      }));
    });
  },
  // A page that paints nothing may get no idle period at all (Chromium): not later than 50 ms.
  whenIdle: (fn) => (window.requestIdleCallback ? requestIdleCallback(fn, { timeout: 50 }) : setTimeout(fn, 50)),
  // Once the page is idle and no input came for `quietMs`.
  quietMs: 400,
  lastInput: -Infinity,
  whenQuiet(fn) {
    const wait = FT.lastInput + FT.quietMs - performance.now();
    if (wait > 0) return void setTimeout(() => FT.whenQuiet(fn), wait);
    FT.whenIdle(() => (FT.lastInput + FT.quietMs > performance.now() ? FT.whenQuiet(fn) : fn()));
  },

  rgba(r, g, b, a) {
    const k = (v) => Math.round(Math.min(1, Math.max(0, v)) * 255);
    return `rgba(${k(r)},${k(g)},${k(b)},${Math.min(1, Math.max(0, a))})`;
  },

  box(x, y, w, h, r, g, b, a) {
    FT.clearUnder(null);
    const ctx = FT.ctx;
    ctx.globalAlpha = 1;
    ctx.fillStyle = FT.rgba(r, g, b, a);
    ctx.fillRect(x, y, w, h);
  },

  // Pictures: read from the packed assets and decoded by the browser, SVG first. `ready`
  // settles once the picture can be drawn (or never will).
  images: new Map(),
  image(name) {
    let p = FT.images.get(name);
    if (p) return p;
    p = { img: null, ready: Promise.resolve() };
    FT.images.set(name, p);
    for (const [ext, type] of [[".svg", "image/svg+xml"], [".png", "image/png"]]) {
      const path = `/assets/${name}${ext}`;
      if (!Module.FS.analyzePath(path).exists) continue;
      const img = new Image();
      p.ready = new Promise((done) => {
        img.onload = () => {
          p.img = img;
          p.svg = type === "image/svg+xml";
          // Only a picture the canvas wanted before it came needs a repaint (and a frame).
          if (p.wanted) {
            FT.decoded.push(name);
            FT.wake();
          }
          done();
        };
        img.onerror = () => {
          console.error(`cannot decode picture ${path}`);
          done();
        };
      });
      img.src = URL.createObjectURL(new Blob([Module.FS.readFile(path)], { type }));
      return p;
    }
    console.error(`cannot load picture /assets/${name}.svg: no such file`);
    return p;
  },

  // Whether the picture can be drawn now: until then it draws nothing.
  drawable(name) {
    const p = FT.images.get(name);
    return !!(p && p.img);
  },

  tints: new Map(),
  // A picture multiplied by a colour, as a renderer's colour modulation does.
  tinted(name, img, r, g, b, w, h) {
    w = Math.max(1, Math.round(w));
    h = Math.max(1, Math.round(h));
    const key = `${name}|${r}|${g}|${b}|${w}|${h}`;
    let c = FT.tints.get(key);
    if (c) return c;
    if (FT.tints.size > 64) FT.tints.clear();
    c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    const t = c.getContext("2d");
    t.drawImage(img, 0, 0, w, h);
    t.globalCompositeOperation = "multiply";
    t.fillStyle = FT.rgba(r, g, b, 1);
    t.fillRect(0, 0, w, h);
    t.globalCompositeOperation = "destination-in";
    t.drawImage(img, 0, 0, w, h);
    FT.tints.set(key, c);
    return c;
  },

  // An SVG is rasterised again at every drawImage: each is drawn once at the size it is
  // drawn at into a bitmap, and drawn from that after. One made a pixel off that size
  // serves too (the size it is drawn at can round either way), rather than a new one made
  // in the frame. The least recently drawn go first past a budget of canvas pixels.
  // A picture that keeps changing size as it is painted is drawn scaled from one bitmap a
  // quarter bigger than the biggest it was asked at, rather than rasterised anew in nearly
  // every frame; a size of it asked in three paints running (one of several drawers of it
  // stopped changing) gets a bitmap of its own, a copy being several times cheaper to draw.
  // Each picture's record in FT.images holds its bitmaps by size (w * 65536 + h).
  bitmaps: new Map(), // bitmap → [picture, size or "part"], the least recently drawn first
  bitmapPixels: 0,
  bitmapBudget: 24e6,
  bitmap(name, img, w, h) {
    w = Math.max(1, Math.round(w));
    h = Math.max(1, Math.round(h));
    const p = FT.image(name);
    const known = FT.known(p, w, h);
    if (known) return FT.used(known);
    if (FT.painting && FT.resized(p, w, h)) return FT.scaledBitmap(p, img, w, h);
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    c.getContext("2d").drawImage(img, 0, 0, w, h);
    return FT.keep(p, w * 65536 + h, c);
  },
  // The bitmap of the picture at this size or a pixel off it, if there is one.
  offSizes: [0, 0, -1, 0, 1, 0, 0, -1, 0, 1, -1, -1, 1, 1, -1, 1, 1, -1], // dw, dh
  known(p, w, h) {
    if (!p.sizes) return null;
    for (let i = 0; i < FT.offSizes.length; i += 2) {
      const c = p.sizes.get((w + FT.offSizes[i]) * 65536 + h + FT.offSizes[i + 1]);
      if (c) return c;
    }
    return null;
  },
  // The bitmap, now the most recently drawn.
  used(c) {
    const entry = FT.bitmaps.get(c);
    FT.bitmaps.delete(c);
    FT.bitmaps.set(c, entry);
    return c;
  },
  keep(p, size, c) {
    if (size === "part") p.part.canvas = c;
    else (p.sizes ||= new Map()).set(size, c);
    FT.bitmaps.set(c, [p, size]);
    FT.bitmapPixels += c.width * c.height;
    for (const [old, [q, s]] of FT.bitmaps) {
      if (FT.bitmapPixels <= FT.bitmapBudget || old === c) break;
      FT.bitmaps.delete(old);
      FT.bitmapPixels -= old.width * old.height;
      if (s === "part") q.part.canvas = null;
      else q.sizes.delete(s);
    }
    return c;
  },

  // A picture wider than the screen, reaching past its sides, that has no bitmap yet is
  // rasterised in the columns on the screen only (a wide background: a third less to
  // rasterise in its first frame); once it shows other columns than the first time (it
  // moves), as a whole. A smaller one past a side is most likely flying in: its part
  // would serve one frame.
  screenPart(p, img, w, h, x) {
    w = Math.max(1, Math.round(w));
    h = Math.max(1, Math.round(h));
    if (w <= FT.columns[1] - FT.columns[0]) return null;
    const left = Math.max(0, FT.columns[0] - x), right = Math.min(w, FT.columns[1] - x);
    if ((left === 0 && right === w) || right <= left || FT.known(p, w, h)) return null;
    const part = p.part;
    if (part && (part.left !== left || part.right !== right)) return null;
    if (part && part.canvas && part.w === w && part.h === h) return { canvas: FT.used(part.canvas), left };
    if (part && part.canvas) {
      FT.bitmaps.delete(part.canvas);
      FT.bitmapPixels -= part.canvas.width * part.canvas.height;
    }
    p.part = { w, h, left, right, canvas: null };
    const c = document.createElement("canvas");
    c.width = right - left;
    c.height = h;
    c.getContext("2d").drawImage(img, -left, 0, w, h);
    return { canvas: FT.keep(p, "part", c), left };
  },

  // True while the picture is asked at a third new size within a second, at a size it was
  // not asked at in both paints before.
  paints: 0, // paints begun: the areas of one draw list are one paint
  inPaint: false,
  startPaint() {
    if (FT.inPaint) return;
    FT.inPaint = true;
    FT.paints++;
    queueMicrotask(() => (FT.inPaint = false));
  },
  resized(p, w, h) {
    const now = performance.now(), size = w * 65536 + h;
    const r = (p.resizing ||= { size: -1, times: [], canvas: null, paint: -1, asked: [new Set(), new Set(), new Set()] });
    // The sizes asked in this paint and the two before.
    for (let i = Math.min(3, FT.paints - r.paint); i > 0; i--) {
      r.asked.unshift(r.asked.pop());
      r.asked[0].clear();
    }
    r.paint = FT.paints;
    r.asked[0].add(size);
    while (r.times.length && now - r.times[0] >= 1000) r.times.shift();
    if (r.size !== size) {
      r.size = size;
      r.times.push(now);
    }
    return r.times.length >= 3 && !(r.asked[1].has(size) && r.asked[2].has(size));
  },
  scaledBitmap(p, img, w, h) {
    const r = p.resizing, old = r.canvas;
    if (old && old.width >= w && old.height >= h) return old;
    const c = document.createElement("canvas");
    c.width = Math.ceil(Math.max(w, old ? old.width : 0) * 1.25);
    c.height = Math.ceil(Math.max(h, old ? old.height : 0) * 1.25);
    c.getContext("2d").drawImage(img, 0, 0, c.width, c.height);
    r.canvas = c;
    return c;
  },

  // [cx0, cy0, cx1, cy1): the whole pixels it paints opaque for sure (none when cx1 <= cx0).
  picture(name, x, y, w, h, r, g, b, a, cx0, cy0, cx1, cy1) {
    const p = FT.image(name);
    if (!p.img) {
      p.wanted = true;
      return;
    }
    if (FT.unfilled) FT.clearUnder(cx1 > cx0 && cy1 > cy0 ? [cx0, cy0, cx1, cy1] : null);
    const ctx = FT.ctx;
    ctx.globalAlpha = Math.min(1, a);
    const plain = r >= 1 && g >= 1 && b >= 1;
    if (plain && !p.svg) {
      ctx.drawImage(p.img, x, y, w, h);
      return;
    }
    const x0 = Math.round(x), y0 = Math.round(y);
    const part = plain && FT.screenPart(p, p.img, w, h, x0);
    if (part) {
      ctx.drawImage(part.canvas, x0 + part.left, y0);
      return;
    }
    const source = plain ? FT.bitmap(name, p.img, w, h) : FT.tinted(name, p.img, r, g, b, w, h);
    FT.copy(source, x0, y0, Math.round(x + w) - x0, Math.round(y + h) - y0);
  },

  // A bitmap drawn on whole pixels at its own size is copied; stretched by a single pixel it
  // is resampled, which costs the browser several times more. One a pixel or two bigger than
  // the place it fills is cut to it, one a pixel smaller left that pixel short; one further
  // off (a scaling picture's) is scaled.
  copy(source, x, y, w, h) {
    const ctx = FT.ctx;
    const near = (own, drawn) => own - drawn <= 2 && drawn - own <= 1;
    if (!near(source.width, w) || !near(source.height, h)) {
      ctx.drawImage(source, x, y, w, h);
      return;
    }
    const sw = Math.min(source.width, w), sh = Math.min(source.height, h);
    const left = Math.max(0, FT.columns[0] - x), right = Math.min(sw, FT.columns[1] - x);
    if (right <= left) return;
    const cut = left > 0 || right < source.width || sh < source.height;
    const part = cut ? FT.cropped(source, left, right, sh) : null;
    if (part) ctx.drawImage(part, x + left, y);
    else if (sw === source.width && sh === source.height) ctx.drawImage(source, x, y);
    else ctx.drawImage(source, 0, 0, sw, sh, x, y, sw, sh);
  },

  // A bitmap reaching past the screen's sides costs the browser its whole width at every
  // draw, clipped or not, and a part cut from a bitmap as it is drawn (a pixel bigger than its
  // place) costs several times a copy: one drawn twice with the same cut is drawn from a
  // copy of that part after.
  crops: new WeakMap(), // bitmap → Map(its cut → a copy of the part, null once asked)
  cropped(source, left, right, rows) {
    let cuts = FT.crops.get(source);
    if (!cuts) FT.crops.set(source, (cuts = new Map()));
    const cut = (left * 65536 + right) * 65536 + rows, known = cuts.get(cut);
    if (known) return known;
    if (known === undefined) {
      if (cuts.size >= 4) cuts.clear(); // a moving picture's: each cut comes once
      cuts.set(cut, null);
      return null;
    }
    const c = document.createElement("canvas");
    c.width = right - left;
    c.height = rows;
    c.getContext("2d").drawImage(source, -left, 0);
    cuts.set(cut, c);
    return c;
  },

  font(px) {
    return `${px}px ${FT.fontFamily}`;
  },

  measure(text, px) {
    const ctx = FT.ctx;
    ctx.font = FT.font(px);
    return ctx.measureText(text).width;
  },

  text(text, x, y, px, r, g, b, a) {
    FT.clearUnder(null);
    const ctx = FT.ctx;
    ctx.globalAlpha = 1;
    ctx.font = FT.font(px);
    ctx.textBaseline = "alphabetic";
    ctx.textAlign = "left";
    ctx.fillStyle = FT.rgba(r, g, b, a);
    ctx.fillText(text, x, y);
  },

  pixelCanvases: new Map(),
  pixels(rgba, pw, ph, x, y, w, h, a) {
    FT.clearUnder(null);
    let key = `${pw}x${ph}:`;
    for (let i = 0; i < rgba.length; i++) key += String.fromCharCode(rgba[i]);
    let c = FT.pixelCanvases.get(key);
    if (!c) {
      if (FT.pixelCanvases.size > 64) FT.pixelCanvases.clear();
      c = document.createElement("canvas");
      c.width = pw;
      c.height = ph;
      c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(rgba), pw, ph), 0, 0);
      FT.pixelCanvases.set(key, c);
    }
    FT.ctx.globalAlpha = Math.min(1, a);
    FT.ctx.drawImage(c, x, y, w, h);
  },

  // Sound: heard only from the first tap (browsers refuse sound before, and the game is
  // silent until then in all of them). The context is made ahead, while the page is idle:
  // making one takes tens of milliseconds on a phone, too long for the tap's frame, which
  // only resumes it.
  audio: {
    ctx: null,
    unlocked: false,
    missing: false,
    buffers: new Map(),
    sources: new Map(), // source → { node, gain, loop, endsAt, token }
    pending: new Map(), // loops asked for before the first tap
    paused: false,

    // Held suspended until the first tap, even where the browser would let it run.
    make() {
      const A = FT.audio;
      if (A.ctx || A.missing) return;
      const Ctx = window.AudioContext || window.webkitAudioContext;
      try {
        A.ctx = new Ctx();
      } catch (e) {
        A.missing = true;
        console.log("no audio output, playing silently");
        return;
      }
      if (!A.unlocked && A.ctx.state === "running") A.ctx.suspend();
    },

    unlock() {
      const A = FT.audio;
      A.make();
      if (!A.ctx) return;
      if (A.ctx.state === "suspended" && !A.paused) A.ctx.resume();
      if (A.unlocked) return;
      A.unlocked = true;
      for (const [source, p] of A.pending) A.play(source, p.clip, true, false, p.volume);
      A.pending.clear();
    },

    buffer(clip) {
      const A = FT.audio;
      let b = A.buffers.get(clip);
      if (b) return b;
      b = FT.fetchSounds().then(() => A.decode(clip));
      b.catch(() => {});
      A.buffers.set(clip, b);
      return b;
    },

    decode(clip) {
      const A = FT.audio;
      let b = null;
      for (const ext of [".ogg", ".wav"]) {
        const path = `/assets/${clip}${ext}`;
        if (!Module.FS.analyzePath(path).exists) continue;
        const bytes = Module.FS.readFile(path);
        b = A.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
        b.catch(() => console.error(`cannot decode sound ${path}`));
        break;
      }
      if (!b) {
        console.error(`no sound file for "${clip}" in /assets`);
        b = Promise.reject(new Error("missing"));
      }
      return b;
    },

    play(source, clip, loop, oneShot, volume) {
      const A = FT.audio;
      if (!A.unlocked) {
        if (loop) A.pending.set(source, { clip, volume });
        return;
      }
      const token = {};
      if (!oneShot) {
        A.stop(source);
        A.sources.set(source, { token, loop, gain: null, node: null, endsAt: Infinity, volume });
      }
      A.buffer(clip).then((buf) => {
        const s = A.sources.get(source);
        if (!oneShot && (!s || s.token !== token)) return; // stopped meanwhile
        const gain = A.ctx.createGain();
        gain.gain.value = volume;
        gain.connect(A.ctx.destination);
        const node = A.ctx.createBufferSource();
        node.buffer = buf;
        node.loop = loop;
        node.connect(gain);
        node.start();
        if (oneShot) return;
        s.node = node;
        s.gain = gain;
        s.endsAt = loop ? Infinity : A.ctx.currentTime + buf.duration;
      }, () => A.sources.delete(source));
    },

    stop(source) {
      const A = FT.audio;
      A.pending.delete(source);
      const s = A.sources.get(source);
      if (!s) return;
      A.sources.delete(source);
      if (s.node) s.node.stop();
    },

    playing(source) {
      const A = FT.audio;
      const s = A.sources.get(source);
      return !!s && A.ctx.currentTime < s.endsAt;
    },

    volume(source, v) {
      const A = FT.audio;
      const p = A.pending.get(source);
      if (p) p.volume = v;
      const s = A.sources.get(source);
      if (s && s.gain) s.gain.gain.value = v;
      else if (s) s.volume = v;
    },

    pauseAll(paused) {
      const A = FT.audio;
      A.paused = paused;
      if (!A.unlocked) return;
      if (paused) A.ctx.suspend();
      else A.ctx.resume();
    },
  },

  // The back gesture. The game keeps one history entry of its own above the page's: a back
  // leaves it, the game takes the back as Escape (docs/scene-data.md, Back) and the
  // entry is put back. It is added at the player's first tap or key: a browser's back
  // skips a page that adds entries before the player has done anything. Leaving (the
  // player said yes) goes back past both.
  back: {
    leaving: false,
    arm() {
      if (history.state?.firtree) return;
      history.pushState({ firtree: true }, "");
    },
    onPop() {
      if (FT.back.leaving) {
        history.back();
        return;
      }
      history.pushState({ firtree: true }, "");
      if (!ready()) return;
      Module._web_key(4, 1);
      Module._web_key(4, 0);
    },
  },
  leave() {
    FT.back.leaving = true;
    history.back();
  },

  // The page's ad API, for the h5 ad provider (src/platform/web/WebAds.h): rewarded
  // videos through adBreak, the banner as a display unit of the same ad queue, fixed to the
  // bottom of the page. Answers go to the module as numbers of its AdEvent.
  ads: {
    showAd: null,
    available: () => typeof window.adBreak === "function" && typeof window.adConfig === "function",
    answer: (event, text = "") => {
      Module.ccall("web_ad_event", null, ["number", "string"], [event, text]);
      FT.wake();
    },

    start() {
      adConfig({ preloadAdBreaks: "on", sound: "on" });
    },

    reward() {
      const A = FT.ads;
      let shown = false;
      adBreak({
        type: "reward",
        name: "hint",
        beforeReward(showAdFn) {
          A.showAd = () => {
            shown = true;
            showAdFn();
          };
          A.answer(0);
        },
        beforeAd() {
          FT.audio.pauseAll(true);
          A.answer(1);
        },
        afterAd: () => FT.audio.pauseAll(document.visibilityState !== "visible"),
        adViewed: () => A.answer(2),
        adDismissed: () => A.answer(3),
        adBreakDone(info) {
          A.showAd = null;
          if (shown) A.answer(4);
          else A.answer(5, (info && info.breakStatus) || "notReady");
        },
      });
    },

    show() {
      if (FT.ads.showAd) FT.ads.showAd();
    },

    // A unit id "CLIENT/SLOT".
    banner(unit) {
      FT.ads.hideBanner();
      const [client, slot] = unit.split("/");
      const ins = document.createElement("ins");
      ins.id = "banner";
      ins.className = "adsbygoogle";
      // In the strip the game leaves at the bottom of the part no home indicator covers.
      ins.style.cssText = "display:block;position:fixed;left:0;right:0;bottom:env(safe-area-inset-bottom,0px);height:50px";
      Object.assign(ins.dataset, { adClient: client, adSlot: slot || "", adFormat: "horizontal" });
      document.body.appendChild(ins);
      (window.adsbygoogle = window.adsbygoogle || []).push({});
    },

    hideBanner() {
      document.getElementById("banner")?.remove();
    },
  },

  // Page events into the game.
  listen() {
    const c = FT.canvas;
    let pointerId = null;
    for (const type of ["pointerdown", "pointermove", "pointerup", "keydown"])
      window.addEventListener(type, () => (FT.lastInput = performance.now()), { capture: true, passive: true });
    const at = (e) => {
      const r = c.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
      return [(e.clientX - r.left) * dpr, (e.clientY - r.top) * dpr];
    };
    c.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      FT.back.arm();
      FT.audio.unlock();
      if (pointerId !== null) return; // one finger at a time
      pointerId = e.pointerId;
      c.setPointerCapture(e.pointerId);
      Module._web_pointer(0, ...at(e));
    });
    c.addEventListener("pointermove", (e) => {
      if (e.pointerId !== pointerId) return;
      e.preventDefault();
      Module._web_pointer(1, ...at(e));
    });
    const end = (e) => {
      FT.audio.unlock(); // some browsers allow sound only at the end of a tap
      if (e.pointerId !== pointerId) return;
      pointerId = null;
      Module._web_pointer(2, ...at(e));
    };
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) c.addEventListener(type, end);
    for (const type of ["touchstart", "touchmove", "touchend", "dblclick", "contextmenu", "gesturestart"])
      c.addEventListener(type, (e) => e.preventDefault(), { passive: false });
    const keys = { ShiftLeft: 1, ShiftRight: 2, KeyC: 3, Escape: 4, Space: 5, Enter: 6, NumpadEnter: 6 };
    for (const [type, down] of [["keydown", 1], ["keyup", 0]])
      window.addEventListener(type, (e) => {
        if (!(e.code in keys) || (down && e.repeat)) return;
        e.preventDefault();
        FT.back.arm();
        Module._web_key(keys[e.code], down);
      });
    document.addEventListener("visibilitychange", () => Module._web_visible(document.visibilityState === "visible" ? 1 : 0));
    window.addEventListener("pagehide", () => Module._web_visible(0));
    window.addEventListener("pageshow", () => Module._web_visible(document.visibilityState === "visible" ? 1 : 0));
    window.addEventListener("resize", FT.fit);
    window.addEventListener("popstate", FT.back.onPop);
  },

  // The game's fonts, loaded before the first text is drawn.
  async loadFonts() {
    const [metrics] = await Promise.all([
      fetch(FT.url("fonts/metrics.json")).then((r) => r.json()),
      ...[["game", "fonts/game.woff2"], ["fallback", "fonts/fallback.woff2"]].map(async ([family, name]) => {
        const face = new FontFace(family, `url(${FT.url(name)})`);
        document.fonts.add(await face.load());
      }),
    ]);
    FT.fontMetrics = metrics;
  },

  // The build's files by their names in the sources, as web/pack.py published them (each
  // under a name with its content's hash), and the sizes of the two big ones.
  files: { names: {}, sizes: {} },
  url: (name) => FT.files.names[name] || name,

  // A file's bytes, each chunk counted as it arrives.
  async download(name, counted) {
    const r = await fetch(FT.url(name));
    if (!r.ok) throw new Error(`cannot load ${name}: ${r.status}`);
    const chunks = [];
    let got = 0;
    for (const reader = r.body.getReader(); ;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      counted((got += value.length));
    }
    const bytes = new Uint8Array(got);
    chunks.reduce((at, c) => (bytes.set(c, at), at + c.length), 0);
    return bytes.buffer;
  },

  // The loading screen (index.html) until the game's first frame: its bar follows the
  // bytes of the module and the data.
  loaded: {},
  progress(name, bytes) {
    const got = FT.loaded;
    got[name] = bytes;
    const total = (FT.files.sizes["firtree.wasm"] || 1) + (FT.files.sizes["firtree.data"] || 1);
    const done = Math.min(100, Math.round((100 * Object.values(got).reduce((a, b) => a + b, 0)) / total));
    const bar = document.querySelector("#loading .bar");
    bar.firstElementChild.style.width = `${done}%`;
    bar.setAttribute("aria-valuenow", String(done));
  },

  // The loading screen says that the game could not come, and offers to try again.
  cannotLoad(why) {
    console.error(`cannot load the game: ${why}`);
    document.getElementById("loading").classList.add("failed");
  },

  addScript(name) {
    const s = document.createElement("script");
    s.src = FT.url(name);
    s.async = false;
    s.onerror = () => FT.cannotLoad(`no ${name}`);
    document.body.appendChild(s);
  },

  // After the first frame: the loading screen goes, the sounds come, and then the worker
  // caches the build (from the HTTP cache: all of it is loaded by then).
  painted: false,
  firstFrame() {
    FT.painted = true;
    document.getElementById("loading").classList.add("gone");
    FT.whenIdle(FT.audio.make);
    FT.fetchSounds().then(() => FT.update.watch());
  },

  // The Ogg sounds, written into the packed assets once fetched: the first screens need none.
  // Until then each is an empty file, so that the scene data finds it.
  sounds: null,
  soundNames: () => Object.keys(FT.files.names).filter((n) => n.startsWith("audio/")),
  placeSounds() {
    Module.FS.mkdirTree("/assets/audio");
    for (const name of FT.soundNames()) Module.FS.writeFile(`/assets/${name}`, new Uint8Array(0));
  },
  fetchSounds() {
    if (FT.sounds) return FT.sounds;
    FT.sounds = Promise.all(FT.soundNames().map(async (name) => {
      Module.FS.writeFile(`/assets/${name}`, new Uint8Array(await FT.download(name, () => {})));
    })).catch((e) => console.error(`cannot load the sounds: ${e}`));
    return FT.sounds;
  },

  // A new build: its worker waits (web/sw.js) until the player takes it from the title, so
  // that no page runs on two builds' files.
  update: {
    waiting: null,
    reloading: false,
    async watch() {
      if (!("serviceWorker" in navigator)) return;
      const sw = navigator.serviceWorker;
      sw.addEventListener("controllerchange", () => FT.update.reloading && location.reload());
      const offer = (w) => {
        if (!sw.controller) return;
        FT.update.waiting = w;
        FT.wake();
      };
      try {
        const reg = await sw.register("sw.js");
        const track = (w) => w?.addEventListener("statechange", () => w.state === "installed" && offer(w));
        if (reg.waiting) offer(reg.waiting);
        track(reg.installing); // the browser may have found it already, as it loaded the page
        reg.addEventListener("updatefound", () => track(reg.installing));
        if (sw.controller) await reg.update(); // a first visit has just fetched the worker
      } catch (e) {
        console.log(`no news of a new version: ${e}`); // offline, say
      }
    },
    take() {
      const w = FT.update.waiting;
      if (!w) return;
      FT.update.reloading = true;
      w.postMessage("take over");
    },
  },

  // With its own progress, the page fetches the module and the data; the scripts that
  // start them come once both are in.
  start() {
    FT.files = JSON.parse(document.currentScript?.dataset.files || '{"names": {}, "sizes": {}}');
    FT.canvas = document.getElementById("game");
    FT.ctx = FT.canvas.getContext("2d", { alpha: false });
    FT.fit();
    document.querySelector("#loading button").addEventListener("click", () => location.reload());
    const fonts = FT.loadFonts();
    const big = ["firtree.wasm", "firtree.data"].map((n) => FT.download(n, (b) => FT.progress(n, b)));
    for (const name of ["data.js", "firtree.js"]) fetch(FT.url(name)).catch(() => {}); // into the HTTP cache meanwhile
    const waitFor = (what, promise, failure) => {
      Module.addRunDependency(what);
      promise.then(() => Module.removeRunDependency(what), (e) => {
        console.error(`${failure}: ${e}`);
        Module.removeRunDependency(what);
      });
    };
    window.Module = {
      canvas: FT.canvas,
      locateFile: (path) => FT.url(path),
      getPreloadedPackage: () => FT.dataPackage,
      preRun: [
        () => waitFor("fonts", fonts, "cannot load the game's fonts"),
        FT.placeSounds,
        // Play scripts time the sounds from their files.
        () => new URLSearchParams(location.search).has("play") && waitFor("sounds", FT.fetchSounds(), "no sounds"),
      ],
      onRuntimeInitialized: FT.listen,
      postRun: [() => (theModuleStarted = true)],
      print: (line) => console.log(line),
      printErr: (line) => console.error(line),
    };
    Promise.all(big).then(([wasm, data]) => {
      Module.wasmBinary = wasm;
      FT.dataPackage = data;
      FT.addScript("data.js");
      FT.addScript("firtree.js");
    }, (e) => FT.cannotLoad(e));
  },
};

// The small hook the browser tests read: the scene and the room view now shown, and where
// on the page (CSS pixels) a tap reaches the control bound to a handler.
const ready = () => !!(window.Module && Module.calledRun && theModuleStarted);
let theModuleStarted = false;
// What the page reported as errors since it loaded, for drivers that cannot read the console.
const pageErrors = [];
{
  const report = console.error.bind(console);
  console.error = (...args) => {
    pageErrors.push(args.join(" "));
    report(...args);
  };
  window.addEventListener("error", (e) => pageErrors.push(`uncaught: ${e.message}`));
  window.addEventListener("unhandledrejection", (e) => pageErrors.push(`uncaught: ${e.reason}`));
}
window.firtree = {
  ready,
  errors: () => pageErrors.slice(),
  scene: () => (ready() ? Module.UTF8ToString(Module._web_scene()) : ""),
  view: () => (ready() ? Module.UTF8ToString(Module._web_view()) : ""),
  frames: () => (ready() ? Module._web_frames() : 0),
  adShowing: () => ready() && !!Module._web_ad_showing(),
  // How many canvas pixels the parts repainted since the last whole repaint got wrong:
  // the page as it is against the same frame painted whole. A soft glow that the browser
  // rasterises for part of a picture may come out a few levels off: not seen, not counted.
  repaintErrors() {
    const c = FT.canvas, read = () => FT.ctx.getImageData(0, 0, c.width, c.height).data;
    // A frame the timer ran may still wait for its animation frame: paint it as the loop
    // would, or the check compares the canvas with a later frame.
    Module._web_paint_pending();
    const now = read();
    FT.inPaint = true; // the same frame again, not a later one in which pictures stood still
    Module._web_repaint_whole();
    const whole = read();
    let wrong = 0;
    for (let i = 0; i < now.length; i += 4)
      for (let k = i; k < i + 3; k++)
        if (Math.abs(now[k] - whole[k]) > 8) {
          wrong++;
          break;
        }
    return wrong;
  },
  control(handler) {
    if (!ready()) return null;
    const out = Module._malloc(8);
    const found = Module.ccall("web_control", "number", ["string", "number"], [handler, out]);
    const [x, y] = Module.HEAPF32.subarray(out >> 2, (out >> 2) + 2);
    Module._free(out);
    const r = FT.canvas.getBoundingClientRect(), dpr = window.devicePixelRatio || 1;
    return found ? { x: r.left + x / dpr, y: r.top + y / dpr } : null;
  },
  // The controls a tap reaches now ({ path, x, y, w, h } in CSS pixels of the page) and the
  // texts shown ({ path, px }), for the layout rules.
  layout() {
    if (!ready()) return null;
    const dpr = window.devicePixelRatio || 1, r = FT.canvas.getBoundingClientRect();
    const out = { controls: [], texts: [] };
    for (const line of Module.UTF8ToString(Module._web_layout()).split("\n")) {
      const [kind, ...rest] = line.split(" ");
      if (kind === "control") {
        const [x, y, w, h] = rest.slice(0, 4).map(Number);
        out.controls.push({ path: rest.slice(4).join(" "), x: r.left + x / dpr, y: r.top + y / dpr, w: w / dpr, h: h / dpr });
      } else if (kind === "text") {
        out.texts.push({ path: rest.slice(1).join(" "), px: Number(rest[0]) / dpr });
      }
    }
    return out;
  },
  // The game scene moved to a room view (for looking at views).
  move: (view) => ready() && !!Module.ccall("web_move", "number", ["string"], [view]),
  // Play scripts in the page (opened with ?play): files are written into the module's
  // memory file system, then run; what the runner printed.
  writeFile(path, text) {
    Module.FS.mkdirTree(path.slice(0, path.lastIndexOf("/")));
    Module.FS.writeFile(path, text);
  },
  play: (files, lang = "ja") => Module.ccall("web_play", "string", ["string", "string"], [files.join("\n"), lang]),
};

FT.start();
