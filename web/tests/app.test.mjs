// The game as an installed phone app: the back gesture, the loading screen, updates.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import { eachEngine, errorsOf, openPage, phone, serve, site, tap, untilScene, untilView } from "./browser.mjs";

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

// Whether most of a screenshot is lit, read back in a blank page.
async function lit(context, png) {
  const page = await context.newPage();
  const share = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const ctx = c.getContext("2d");
    ctx.drawImage(img, 0, 0);
    const px = ctx.getImageData(0, 0, img.width, img.height).data;
    let on = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 40) on++;
    return on / (px.length / 4);
  }, png.toString("base64"));
  await page.close();
  return share;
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
  const chromiumOnly = env.engine !== "chromium" && "needs Chromium's network emulation";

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

  test("on a slow line the loading screen is painted before the module starts", { skip: chromiumOnly }, async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    const cdp = await context.newCDPSession(page);
    await cdp.send("Network.enable");
    // 1.6 Mbit/s down, 150 ms.
    await cdp.send("Network.emulateNetworkConditions",
      { offline: false, latency: 150, downloadThroughput: 200000, uploadThroughput: 100000 });
    const t = Date.now();
    await page.goto(env.server.url, { waitUntil: "commit" });
    await page.waitForTimeout(Math.max(0, 300 - (Date.now() - t)));
    const shot = await page.screenshot();
    assert.equal(await page.evaluate(() => !!window.firtree?.ready()), false, "the module has not started yet");
    assert.ok((await lit(context, shot)) > 0.5, "the loading screen shows");
    await untilScene(page, "SplashScene", 60000);
    assert.equal(await page.evaluate(() => document.getElementById("loading").offsetParent), null, "and goes");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });

  test("an update from build A to B never mixes their files, keeps the progress, and the title offers it", async () => {
    const siteB = await buildB();
    const live = join(dir, `live-${env.engine}`);
    cpSync(site, live, { recursive: true });
    const a = filesOf(live), b = filesOf(siteB);
    const onlyB = [...b].filter((f) => !a.has(f));
    assert.ok(onlyB.some((f) => f.endsWith(".data")), "B has its own data");
    const served = await serve({ folder: live });
    try {
      const context = await env.browser.newContext(phone);
      const page = await openPage(context);
      await page.goto(served.url);
      await newGameToRoom1(page);
      await tap(page, "Gotoroom2");
      await untilView(page, "room2");
      await page.waitForFunction(async () => !!navigator.serviceWorker.controller && (await navigator.serviceWorker.ready),
        null, { polling: 100 });

      // B is published; the player comes back to the page of A.
      rmSync(live, { recursive: true });
      cpSync(siteB, live, { recursive: true });
      const onA = async () => assert.deepEqual((await loaded(page)).filter((f) => !a.has(f)), [], "only A's files in A's page");
      await page.reload();
      await untilScene(page, "TitleScene");
      await page.waitForFunction(() => firtree.control("OnUpdate"), null, { polling: 100, timeout: 30000 }); // B waits
      await onA();
      // A plays on with B waiting, and keeps its progress.
      await tap(page, "OnLoadBtn");
      await untilView(page, "room2");
      await tap(page, "Gotoroom1");
      await untilView(page, "room1");
      await onA();

      // A reload stays on A while B waits; taking B from the title reloads on B alone.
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
    }
  });
});
