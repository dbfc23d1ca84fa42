// The game in a phone's browser: played by touch, continued after a reload, started
// offline, and going on when storage is refused.
import assert from "node:assert/strict";
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, test } from "node:test";
import { launch, openPage, phone, serve, site, storeInPage, tap, untilScene, untilView } from "./browser.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// New Game; over a saved game the title asks first, and yes starts it.
async function newGameToRoom1(page) {
  await untilScene(page, "TitleScene");
  await tap(page, "OnNewGame");
  await page.waitForFunction(() => firtree.scene() === "OpeningScene" || firtree.control("PushStartButton"), null,
    { polling: 50 });
  if (await page.evaluate(() => firtree.scene() !== "OpeningScene")) await tap(page, "PushStartButton");
  await untilScene(page, "OpeningScene");
  await tap(page, "Startbutton");
  await untilScene(page, "GameScene");
  await untilView(page, "room1");
}

const music = (page) =>
  page.evaluate(() => FT.audio.ctx?.state === "running" && [...FT.audio.sources.values()].some((s) => s.loop && s.node));
const stored = async (page) => {
  const { main, backup } = await storeInPage(page);
  return [main, backup];
};
let saved; // the store as the touch run left it

test("touch from the splash to room 2, then a reload continues there", async () => {
  const context = await browser.newContext(phone);
  const page = await openPage(context);
  await page.goto(server.url);
  await untilScene(page, "SplashScene");
  await newGameToRoom1(page);
  assert.ok(await music(page), "music plays after the first tap");
  await tap(page, "Gotoroom2");
  await untilView(page, "room2");
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "only what changed was repainted, rightly");
  assert.deepEqual(page.errors, []);
  saved = await stored(page);
  assert.ok(saved[0] && saved[1], "both generations are kept");

  await page.reload();
  await untilScene(page, "TitleScene");
  await page.waitForTimeout(1500); // the title's snow and fairies move
  assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "the title's moving parts repainted rightly");
  await tap(page, "OnLoadBtn");
  await untilScene(page, "GameScene");
  await untilView(page, "room2");
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("a hidden page pauses the game and its sound; shown again, both go on", async () => {
  const context = await browser.newContext(phone);
  const page = await openPage(context);
  await page.goto(server.url);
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
  await page.waitForFunction(() => FT.audio.ctx.state === "running", null, { polling: 50 });
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("the server gzips a file for a browser that accepts it, plain for one that does not", async () => {
  const name = readdirSync(site).find((f) => /^firtree\.[0-9a-f]+\.wasm$/.test(f));
  const wasm = readFileSync(join(site, name));
  for (const [accept, encoding] of [["gzip, deflate", "gzip"], ["identity", null]]) {
    const r = await fetch(`${server.url}${name}`, { headers: { "accept-encoding": accept } });
    assert.equal(r.headers.get("content-encoding"), encoding);
    assert.equal(r.headers.get("content-type"), "application/wasm");
    assert.ok(Buffer.from(await r.arrayBuffer()).equals(wasm), `the bytes arrive whole (${accept})`);
  }
});

test("installable, and after one visit the game starts and plays offline", async () => {
  const context = await browser.newContext(phone);
  const page = await openPage(context);
  await page.goto(server.url);
  const cdp = await context.newCDPSession(page);
  const manifest = await cdp.send("Page.getAppManifest");
  assert.deepEqual(manifest.errors, []);
  assert.match(manifest.data, /"display": "standalone"/);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await untilScene(page, "TitleScene");
  await context.setOffline(true);
  await page.reload();
  await newGameToRoom1(page);
  assert.deepEqual(page.errors, []);
  await context.close();
});

test("with storage refused and no WebAudio the game still plays: one error line, one log line", async () => {
  const context = await browser.newContext(phone);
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
  await page.goto(server.url);
  await newGameToRoom1(page);
  await tap(page, "Gotoroom2");
  await untilView(page, "room2");
  assert.equal(page.errors.length, 1, page.errors.join("\n"));
  assert.match(page.errors[0], /storage/);
  assert.equal(page.logs.filter((l) => /audio/.test(l)).length, 1, page.logs.join("\n"));
  await context.close();
});

test("a damaged store falls back to its backup: Continue resumes, with one error line", async () => {
  assert.ok(saved, "the touch run left a store");
  const context = await browser.newContext(phone);
  await context.addInitScript((backup) => {
    if (sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    localStorage.setItem("firtree.store", '{"presentScene": "room2", "status1": ');
    localStorage.setItem("firtree.store.bak", backup);
  }, saved[0]);
  const page = await openPage(context);
  await page.goto(server.url);
  await untilScene(page, "TitleScene");
  await tap(page, "OnLoadBtn");
  await untilView(page, "room2");
  assert.equal(page.errors.length, 1, page.errors.join("\n"));
  assert.match(page.errors[0], /damaged/);
  assert.equal((await storeInPage(page)).damaged, '{"presentScene": "room2", "status1": ', "kept aside, as the desktop does");
  await context.close();
});

test("the ending's store link opens the store page in a new tab", async () => {
  const context = await browser.newContext(phone);
  // The store page answered here, not by the network.
  await context.route("https://example.com/**", (route) => route.fulfill({ body: "the store" }));
  const page = await openPage(context);
  await page.goto(`${server.url}?scene=EndScene`);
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
  const context = await browser.newContext(phone);
  const page = await openPage(context);
  await page.goto(`${server.url}?play`);
  await page.waitForFunction(() => window.firtree && firtree.ready(), null, { polling: 50 });
  const printed = await page.evaluate((files) => {
    for (const [path, text] of Object.entries(files)) firtree.writeFile(path, text);
    return firtree.play(["/play/walkthrough.play"]);
  }, files);
  assert.match(printed, /^1 passed, 0 failed$/m, printed);
  await context.close();
});
