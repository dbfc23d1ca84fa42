// The game in a phone's browser, in each engine: played by touch (the pointer in WebKit),
// continued after a reload, started with its server gone, and going on when storage is
// refused. A test that needs what an engine's driver lacks (Chromium's routes, new tabs and
// protocol) is skipped there, with the reason.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { test } from "node:test";
import {
  eachEngine, errorsOf, logsOf, newGameToRoom1, openPage, phone, serve, site, storeInPage, tap, untilScene, untilView,
} from "./browser.mjs";

// The music starts once its sound is decoded, which a loaded machine can hold up.
const untilMusic = (page) =>
  page.waitForFunction(() => FT.audio.ctx?.state === "running" && [...FT.audio.sources.values()].some((s) => s.loop && s.node),
    null, { polling: 100, timeout: 15000 });
const stored = async (page) => {
  const { main, backup } = await storeInPage(page);
  return [main, backup];
};

test("the server gzips a file for a browser that accepts it, plain for one that does not", async () => {
  const server = await serve();
  const name = readdirSync(site).find((f) => /^firtree\.[0-9a-f]+\.wasm$/.test(f));
  const wasm = readFileSync(join(site, name));
  try {
    for (const [accept, encoding] of [["gzip, deflate", "gzip"], ["identity", null]]) {
      const r = await fetch(`${server.url}${name}`, { headers: { "accept-encoding": accept } });
      assert.equal(r.headers.get("content-encoding"), encoding);
      assert.equal(r.headers.get("content-type"), "application/wasm");
      assert.ok(Buffer.from(await r.arrayBuffer()).equals(wasm), `the bytes arrive whole (${accept})`);
    }
  } finally {
    server.close();
  }
});

await eachEngine((env) => {
  const { engine } = env;
  // Headless Firefox with no sound device keeps its audio context suspended: the game plays
  // on silently.
  const audible = engine !== "firefox";
  const chromiumOnly = engine !== "chromium" && "needs playwright's Chromium (routes, new tabs, the protocol)";
  let saved; // the store as the touch run left it

  test("touch from the splash to room 2, then a reload continues there", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(env.server.url);
    await untilScene(page, "SplashScene");
    await newGameToRoom1(page);
    if (audible) await untilMusic(page); // after the first tap
    await tap(page, "Gotoroom2");
    await untilView(page, "room2");
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "only what changed was repainted, rightly");
    assert.deepEqual(await errorsOf(page), []);
    saved = await stored(page);
    assert.ok(saved[0] && saved[1], "both generations are kept");

    await page.reload();
    await untilScene(page, "TitleScene");
    await page.waitForTimeout(1500); // the title's snow and fairies move
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "the title's moving parts repainted rightly");
    await tap(page, "OnLoadBtn");
    await untilScene(page, "GameScene");
    await untilView(page, "room2");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });

  test("a hidden page pauses the game and its sound; shown again, both go on", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(env.server.url);
    await newGameToRoom1(page);
    const show = (state) =>
      page.evaluate((s) => {
        Object.defineProperty(document, "visibilityState", { value: s, configurable: true });
        document.dispatchEvent(new Event("visibilitychange"));
      }, state);
    await show("hidden");
    const frames = await page.evaluate(() => firtree.frames());
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => firtree.frames()), frames);
    assert.equal(await page.evaluate(() => FT.audio.ctx.state), "suspended");
    await show("visible");
    await page.waitForFunction((n) => firtree.frames() > n, frames, { polling: 50 });
    if (audible) await page.waitForFunction(() => FT.audio.ctx.state === "running", null, { polling: 50 });
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });

  test("the manifest has no errors and asks for a standalone app", { skip: chromiumOnly }, async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(env.server.url);
    const cdp = await context.newCDPSession(page);
    const manifest = await cdp.send("Page.getAppManifest");
    assert.deepEqual(manifest.errors, []);
    assert.match(manifest.data, /"display": "standalone"/);
    await context.close();
  });

  test("after one visit the game starts and plays with its server gone", async () => {
    const own = await serve(); // an origin of its own, so that its server can go
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(own.url);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await untilScene(page, "TitleScene");
    own.close();
    await page.reload();
    await newGameToRoom1(page);
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });

  test("with storage refused and no WebAudio the game still plays: one error line, one log line", async () => {
    const context = await env.browser.newContext(phone);
    await context.addInitScript(() => {
      for (const name of ["localStorage", "indexedDB"])
        Object.defineProperty(window, name, {
          get() {
            throw new DOMException("The operation is insecure.", "SecurityError");
          },
        });
      delete window.AudioContext;
      delete window.webkitAudioContext;
    });
    const page = await openPage(context);
    await page.goto(env.server.url);
    await newGameToRoom1(page);
    await tap(page, "Gotoroom2");
    await untilView(page, "room2");
    const [errors, logs] = [await errorsOf(page), await logsOf(page)];
    assert.equal(errors.length, 1, errors.join("\n"));
    assert.match(errors[0], /storage/);
    assert.equal(logs.filter((l) => /audio/.test(l)).length, 1, logs.join("\n"));
    await context.close();
  });

  test("a damaged store falls back to its backup: Continue resumes, with one error line", async () => {
    assert.ok(saved, "the touch run left a store");
    const context = await env.browser.newContext(phone);
    await context.addInitScript((backup) => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("firtree.store", '{"presentScene": "room2", "status1": ');
      localStorage.setItem("firtree.store.bak", backup);
    }, saved[0]);
    const page = await openPage(context);
    await page.goto(env.server.url);
    await untilScene(page, "TitleScene");
    await tap(page, "OnLoadBtn");
    await untilView(page, "room2");
    const errors = await errorsOf(page);
    assert.equal(errors.length, 1, errors.join("\n"));
    assert.match(errors[0], /damaged/);
    assert.equal((await storeInPage(page)).damaged, '{"presentScene": "room2", "status1": ', "kept aside, as the desktop does");
    await context.close();
  });

  test("the ending's store link opens the store page in a new tab", { skip: chromiumOnly }, async () => {
    const context = await env.browser.newContext(phone);
    // The store page answered here, not by the network.
    await context.route("https://example.com/**", (route) => route.fulfill({ body: "the store" }));
    const page = await openPage(context);
    await page.goto(`${env.server.url}?scene=EndScene`);
    await untilScene(page, "EndScene");
    const [tab] = await Promise.all([context.waitForEvent("page"), tap(page, "Onclick_link")]);
    await tab.waitForLoadState();
    assert.equal(tab.url(), "https://example.com/firtree");
    await context.close();
  });

  test("the walkthrough play script passes in the browser build", async () => {
    const dir = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "tests", "play");
    const files = Object.fromEntries(
      ["walkthrough.play", "walkthrough.steps"].map((f) => [`/play/${f}`, readFileSync(join(dir, f), "utf8")]),
    );
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(`${env.server.url}?play`);
    await page.waitForFunction(() => window.firtree && firtree.ready(), null, { polling: 50 });
    const printed = await page.evaluate((files) => {
      for (const [path, text] of Object.entries(files)) firtree.writeFile(path, text);
      return firtree.play(["/play/walkthrough.play"]);
    }, files);
    assert.match(printed, /^1 passed, 0 failed$/m, printed);
    await context.close();
  });
});
