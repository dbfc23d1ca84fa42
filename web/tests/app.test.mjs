// The game as an installed phone app: the back gesture, the loading screen, updates.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { inflateSync } from "node:zlib";
import { after, before, test } from "node:test";
import { eachEngine, errorsOf, openPage, phone, serve, site, tap, untilScene, untilView } from "./browser.mjs";
import { slowLine } from "./slowline.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
let dir;
before(() => {
  dir = mkdtempSync(join(tmpdir(), "firtree-app-"));
});
after(() => {
  if (dir) rmSync(dir, { recursive: true, force: true });
});

async function newGameToRoom1(page) {
  await untilScene(page, "TitleScene");
  await tap(page, "OnNewGame");
  await untilScene(page, "OpeningScene");
  await tap(page, "Startbutton");
  await untilView(page, "room1");
}

const shown = (page, handler) => page.evaluate((h) => !!firtree.control(h), handler);

// A screenshot's pixels: 8-bit RGB or RGBA, as every engine's driver gives them.
function pixelsOf(png) {
  const [width, height, depth, type, , , interlaced] = [png.readUInt32BE(16), png.readUInt32BE(20), ...png.subarray(24, 29)];
  assert.ok(depth === 8 && (type === 2 || type === 6) && !interlaced, "an 8-bit RGB(A) screenshot");
  const idat = [];
  for (let at = 8; at < png.length; at += png.readUInt32BE(at) + 12)
    if (png.toString("latin1", at + 4, at + 8) === "IDAT") idat.push(png.subarray(at + 8, at + 8 + png.readUInt32BE(at)));
  const raw = inflateSync(Buffer.concat(idat)), n = type === 6 ? 4 : 3, stride = width * n;
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= n ? out[y * stride + x - n] : 0, b = y ? out[(y - 1) * stride + x] : 0;
      const c = x >= n && y ? out[(y - 1) * stride + x - n] : 0;
      const p = a + b - c, [pa, pb, pc] = [Math.abs(p - a), Math.abs(p - b), Math.abs(p - c)];
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      out[y * stride + x] = (line[x] + predicted) & 255;
    }
  }
  return { px: out, n };
}

// The shares of a screenshot's pixels that are lit at all, and that are as bright as the
// loading screen's title.
function lit(png) {
  const { px, n } = pixelsOf(png);
  let on = 0, bright = 0;
  for (let i = 0; i < px.length; i += n) {
    if (px[i] + px[i + 1] + px[i + 2] > 40) on++;
    if (Math.min(px[i], px[i + 1], px[i + 2]) > 200) bright++;
  }
  return { on: on / (px.length / n), bright: bright / (px.length / n) };
}

// The build's files, by the names the site serves them under.
const filesOf = (folder) => new Set(readdirSync(folder, { recursive: true }).map((f) => `/${f}`));
const loaded = (page) =>
  page.evaluate(() => performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname)
    .filter((p) => /\.[0-9a-f]{10}\./.test(p)));

// B: the same sources with one scene changed, published by the same packer; built once for
// the engines.
let builtB;
const buildB = () =>
  (builtB ||= (async () => {
    const source = join(dir, "source");
    cpSync(join(root, "assets"), join(source, "assets"), { recursive: true });
    const title = join(source, "assets", "scenes", "TitleScene.json");
    writeFileSync(title, readFileSync(title, "utf8").replace("Fir Tree Fairies", "Fir Tree Fairies B"));
    await promisify(execFile)("/usr/bin/python3", [join(root, "web", "pack.py"), "--source", source, "--built",
      join(root, "build", "assets"), "--wasm", join(root, "build-web"), "--out", join(dir, "b")]);
    return join(dir, "b", "site");
  })());

await eachEngine((env) => {
  // Back is the browser's own (not a script's history.back()), as a phone's gesture is.
  test("back closes the close-up on top; where there is no way back it asks, no stays and yes leaves", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto("about:blank");
    await page.goto(env.server.url);
    await newGameToRoom1(page);
    await tap(page, "Fireplacebutton");
    await page.waitForFunction(() => firtree.control("Close_fireplace"), null, { polling: 50 });
    await page.goBack();
    await page.waitForFunction(() => !firtree.control("Close_fireplace"), null, { polling: 50 });
    assert.equal(await page.evaluate(() => firtree.view()), "room1");
    assert.equal(await shown(page, "OnYes"), false, "a close-up closed: nothing asked");

    await page.goBack();
    await page.waitForFunction(() => firtree.control("OnYes"), null, { polling: 50 });
    await tap(page, "OnNo");
    await page.waitForFunction(() => !firtree.control("OnYes"), null, { polling: 50 });
    assert.equal(await page.url(), env.server.url, "no: still in the game");
    assert.equal(await page.evaluate(() => firtree.view()), "room1");

    await page.keyboard.press("Escape");
    await page.waitForFunction(() => firtree.control("OnYes"), null, { polling: 50 });
    const errors = await errorsOf(page); // read while the page is there
    await Promise.all([page.waitForURL("about:blank"), tap(page, "OnYes")]);
    assert.deepEqual(errors, []);
    await context.close();
  });

  test("on a slow line the loading screen is painted before the module starts, and no file comes twice", async (t) => {
    const context = await env.browser.newContext(phone, { pageLoad: "none" });
    const page = await openPage(context);
    // 1.6 Mbit/s down, 150 ms; the module held back until the picture is taken, however
    // long a loaded machine takes to take it.
    const line = await slowLine(env.server.url, { hold: /\/firtree\.[0-9a-f]{10}\.wasm$/ });
    t.after(line.close);
    const start = Date.now();
    await page.goto(line.url, { waitUntil: "commit" });
    await page.waitForTimeout(Math.max(0, 300 - (Date.now() - start)));
    // A frame painted since: on a loaded machine Chromium's first frame of a new page can
    // still be at scale 1, the page in the top left third of the phone's screenshot.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const shot = await page.screenshot();
    line.release();
    const { on, bright } = lit(shot);
    assert.ok(on > 0.5, `not black: ${on}`);
    assert.ok(bright > 0.002, `the loading screen's title shows: ${bright}`);
    await untilScene(page, "SplashScene", 60000);
    assert.equal(await page.evaluate(() => document.getElementById("loading").offsetParent), null, "and goes");
    // The worker caches what the page has loaded: nothing goes over the line twice. (WebKit's
    // automation session keeps no HTTP cache: there even the page's own second look fetches.)
    await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { polling: 200, timeout: 60000 }); // claimed
    const twice = line.sent.filter((path, i) => line.sent.indexOf(path) !== i);
    if (env.engine !== "webkit") assert.deepEqual(twice, [], `sent: ${line.sent.join(" ")}`);
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });

  test("a game that cannot load says so on its loading screen, and trying again loads it", async () => {
    const broken = join(dir, `broken-${env.engine}`);
    cpSync(site, broken, { recursive: true });
    const data = readdirSync(broken).find((f) => /^firtree\.[0-9a-f]{10}\.data$/.test(f));
    rmSync(join(broken, data));
    const served = await serve({ folder: broken });
    try {
      const context = await env.browser.newContext(phone);
      const page = await openPage(context);
      await page.goto(served.url);
      const at = await page.waitForFunction(() => {
        const r = document.querySelector("#loading button").getBoundingClientRect();
        return r.width > 0 && { x: r.x + r.width / 2, y: r.y + r.height / 2 };
      }, null, { polling: 100 });
      assert.ok((await errorsOf(page)).some((e) => /cannot load the game/.test(e)));
      cpSync(join(site, data), join(broken, data)); // the line is back
      const { x, y } = await at.jsonValue();
      await page.touchscreen.tap(x, y);
      await untilScene(page, "TitleScene");
      await context.close();
    } finally {
      served.close();
    }
  });

  test("an update from build A to B never mixes their files, online or with the server gone, keeps the progress, and the title offers it", async () => {
    const siteB = await buildB();
    const live = join(dir, `live-${env.engine}`);
    cpSync(site, live, { recursive: true });
    const a = filesOf(live), b = filesOf(siteB);
    const onlyB = [...b].filter((f) => !a.has(f));
    assert.ok(onlyB.some((f) => f.endsWith(".data")), "B has its own data");
    const served = await serve({ folder: live });
    const line = await slowLine(served.url, { latency: 0, bytesPerSecond: 1e12 }); // for what it sent
    try {
      const context = await env.browser.newContext(phone);
      const page = await openPage(context);
      await page.goto(line.url);
      await newGameToRoom1(page);
      await tap(page, "Gotoroom2");
      await untilView(page, "room2");
      await page.waitForFunction(() => !!navigator.serviceWorker.controller, null, { polling: 100 }); // A's worker

      // B is published; the player comes back to the page of A.
      rmSync(live, { recursive: true });
      cpSync(siteB, live, { recursive: true });
      const sentBefore = line.sent.length;
      const onA = async () => assert.deepEqual((await loaded(page)).filter((f) => !a.has(f)), [], "only A's files in A's page");
      await page.reload();
      await untilScene(page, "TitleScene");
      await page.waitForFunction(() => firtree.control("OnUpdate"), null, { polling: 100, timeout: 30000 }); // B waits
      await onA();
      const fetched = line.sent.slice(sentBefore).filter((f) => /\.[0-9a-f]{10}\./.test(f));
      assert.deepEqual(fetched.filter((f) => !onlyB.includes(f)), [], "B's install fetched only what changed");
      // A plays on with B waiting, and keeps its progress.
      await tap(page, "OnLoadBtn");
      await untilView(page, "room2");
      await tap(page, "Gotoroom1");
      await untilView(page, "room1");
      await onA();

      // With the server gone, a reload stays on A while B waits; taking B from the title
      // reloads on B alone.
      served.close();
      await page.reload();
      await untilScene(page, "TitleScene");
      await onA();
      await page.evaluate(() => (window.beforeUpdate = true)); // gone with the page the update reloads
      await tap(page, "OnUpdate", 30000);
      await page.waitForFunction(
        () => !window.beforeUpdate && window.firtree && firtree.scene() === "TitleScene" && !firtree.control("OnUpdate"),
        null, { polling: 100, timeout: 20000 });
      const onB = await loaded(page);
      assert.ok(onB.some((f) => onlyB.includes(f)), "the page runs on B");
      assert.deepEqual(onB.filter((f) => !b.has(f)), [], "only B's files in B's page");
      await tap(page, "OnLoadBtn");
      await untilView(page, "room1");
      assert.deepEqual(await errorsOf(page), []);
      await context.close();
    } finally {
      served.close();
      line.close();
    }
  });
});
