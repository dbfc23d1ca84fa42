// Saves in the browser that survive what phones do: a killed browser, a page hidden
// mid-save or gone right after a tap, a second tab, full storage, an older version's store,
// keys of a newer one, a store no play can reach. The killed browser and the page hidden
// mid-save in Chromium; the others in each engine (two tabs: not WebKit, whose driver opens
// each page in a browser of its own).
import assert from "node:assert/strict";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { eachEngine, errorsOf, fullDisk, launchWithProfile, logsOf, newGameToRoom1, openPage, phone, serve, storeInPage, tap,
  untilScene, untilView } from "./browser.mjs";

let server;
before(async () => {
  server = await serve();
});
after(() => server?.close());

// Saves done, counted once none is on its way: a count taken mid-save would let the next
// wait end at that save.
async function saves(page) {
  await page.waitForFunction(() => !FT.store.pending, null, { polling: 20 });
  return page.evaluate(() => FT.store.done);
}
const logged = async (page, pattern) => (await logsOf(page)).filter((l) => pattern.test(l)).length;

// Waits until `ready()` holds in the test (a line the page logged, say).
async function until(ready, what, timeout = 15000) {
  for (const end = Date.now() + timeout; !(await ready()); await new Promise((r) => setTimeout(r, 50)))
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
}
const untilSaved = (page, n) => page.waitForFunction((k) => FT.store.done > k, n, { polling: 20 });

async function continueGame(page, view) {
  await untilScene(page, "TitleScene");
  await tap(page, "OnLoadBtn");
  await untilView(page, view);
}

// A click where the control bound to `handler` is drawn (this browser has no touch).
async function click(page, handler) {
  const at = await page.waitForFunction((h) => window.firtree && firtree.control(h), handler, { polling: 50 });
  const { x, y } = await at.jsonValue();
  await page.mouse.click(x, y);
}

// Chromium only (a browser started on its own profile, killed whole).
test("a save that has completed survives a SIGKILL of the browser right after it", async () => {
  const profile = mkdtempSync(join(tmpdir(), "firtree-profile-"));
  let b;
  try {
    b = await launchWithProfile(profile);
    await b.page.goto(server.url);
    await untilScene(b.page, "TitleScene");
    for (const h of ["OnNewGame", "Startbutton"]) await click(b.page, h);
    await untilView(b.page, "room1");
    await click(b.page, "Gotoroom2");
    // Room 1's own save may still be on its way when the tap lands: wait for room 2's.
    await b.page.waitForFunction(() => /"presentScene": "room2"/.test(FT.store.lastDone || ""), null,
      { polling: 20 });
    const done = await b.page.evaluate(() => FT.store.lastDone);
    await b.kill();

    b = await launchWithProfile(profile);
    await b.page.goto(server.url);
    await untilScene(b.page, "TitleScene");
    assert.equal((await storeInPage(b.page)).main, done, "the store is the last save the game counted done");
    await click(b.page, "OnLoadBtn");
    await untilView(b.page, "room2");
    assert.deepEqual(b.page.errors, []);
  } finally {
    await b?.kill(); // a browser left running would hold the test run open
    rmSync(profile, { recursive: true, force: true });
  }
});

// The store's panel once the page shows it: its text.
async function untilPanel(page) {
  const shown = await page.waitForFunction(() => {
    const e = document.getElementById("store-panel");
    return e && e.getClientRects().length > 0 && e.innerText;
  }, null, { polling: 50 });
  return shown.jsonValue();
}

// A real tap on the page's button that says `name`.
async function tapButton(page, name) {
  const at = await page.waitForFunction((n) => {
    const r = [...document.querySelectorAll("button")].find((e) => e.innerText.includes(n))?.getBoundingClientRect();
    return r?.width ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;
  }, name, { polling: 50 });
  const { x, y } = await at.jsonValue();
  await page.touchscreen.tap(x, y);
}

await eachEngine((env) => {
  test("a page hidden before its frame's save has started starts it at once", { skip: env.engine !== "chromium" && "Chromium only, as the killed browser" }, async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(env.server.url);
    await newGameToRoom1(page);
    await saves(page);
    // Hidden right after the frame that handed the save over, before the task after the paint
    // that would start its transaction (which a page going away may never run).
    await page.evaluate(() => {
      const write = FT.store.write;
      FT.store.write = (...args) => {
        FT.store.write = write;
        queueMicrotask(() => {
          const queued = FT.store.queued.length;
          Module._web_visible(0);
          window.atHide = [queued, FT.store.queued.length];
        });
        return write(...args);
      };
    });
    await tap(page, "Gotoroom2");
    await page.waitForFunction(() => window.atHide, null, { polling: 20 });
    assert.deepEqual(await page.evaluate(() => window.atHide), [1, 0], "[waiting when hidden, left waiting]");
    await saves(page);
    assert.match((await storeInPage(page)).main, /"presentScene": "room2"/);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  test("a tap's save survives the page reloaded as soon as the tap is answered", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(env.server.url);
    await newGameToRoom1(page);
    await saves(page);
    // Gone before the task after the tap's paint: the save starts as the page goes away.
    await page.evaluate(() => window.addEventListener("pointerup", () => location.reload()));
    await tap(page, "Gotoroom2");
    await continueGame(page, "room2");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });

  const oneBrowser = env.engine === "webkit" && "WebKitWebDriver opens each page in a browser of its own";
  test("a second tab is told the game is open elsewhere, never writes, and takes over only when asked", { skip: oneBrowser }, async () => {
    const context = await env.browser.newContext({ ...phone, locale: "en-US" });
    await context.addInitScript(() => {
      const ask = StorageManager.prototype.persist;
      window.persistAsks = 0;
      StorageManager.prototype.persist = function () {
        window.persistAsks++;
        return ask.call(this);
      };
    });
    const a = await openPage(context);
    await a.goto(env.server.url);
    // The first tab's player switches the game to Japanese (a save of settings alone, which
    // asks for no persistent storage); the second tab starts in English.
    await untilScene(a, "TitleScene");
    for (const h of ["OnOpen", "click_Language", "OnClose"]) await tap(a, h);
    await untilSaved(a, 0);
    assert.equal(await a.evaluate(() => window.persistAsks), 0, "not asked for settings alone");
    await newGameToRoom1(a);
    await untilSaved(a, 1);
    assert.equal(await a.evaluate(() => window.persistAsks), 1, "asked once the store holds a game");
    const b = await openPage(context);
    await b.goto(env.server.url);
    assert.match(await untilPanel(b), /The game is open in another tab/);
    assert.equal(await b.evaluate(() => firtree.scene()), "", "the second tab's game does not start");
    // The first tab plays on; the second, hidden, writes nothing. (Firefox hides the tab
    // that is not in front; Chromium's headless tabs are all shown.)
    await a.bringToFront();
    const n = await saves(a);
    await tap(a, "Gotoroom2");
    await untilSaved(a, n);
    await b.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    assert.match((await storeInPage(b)).main, /"presentScene": "room2"/);

    // Play here: the first tab saves, stops and says so; the second continues from its save.
    await b.bringToFront();
    await tapButton(b, "Play here");
    await untilPanel(a);
    assert.equal(await a.evaluate(() => document.querySelector("#store-panel p").innerText), "ゲームは別のタブで続いています");
    await continueGame(b, "room2");
    const m = await saves(b);
    await tap(b, "Gotoroom1");
    await untilSaved(b, m);
    const last = (await storeInPage(b)).main;
    // The tab that lost the game never writes again: not when shown, hidden or closed.
    const lostSaves = await saves(a);
    await a.evaluate(() => {
      window.dispatchEvent(new Event("pageshow"));
      document.dispatchEvent(new Event("visibilitychange"));
      window.dispatchEvent(new Event("pagehide"));
    });
    await a.waitForTimeout(300);
    assert.equal(await saves(a), lostSaves);
    assert.equal(await a.evaluate(() => FT.store.pending), 0);
    await a.close({ runBeforeUnload: true });
    await b.waitForTimeout(300);
    assert.equal((await storeInPage(b)).main, last);
    assert.deepEqual(await errorsOf(b), []);
    await context.close();
  });
  test("full storage shows the save notice; once space is free saving goes on and says so", async () => {
    const context = await env.browser.newContext({ ...phone, locale: "en-US" });
    await context.addInitScript(fullDisk, false);
    const page = await openPage(context);
    await page.goto(env.server.url);
    await newGameToRoom1(page);
    await saves(page); // room 1's own save done before the disk fills, so only the tap's fails
    const kept = await storeInPage(page);
    await page.evaluate(() => (window.storageFull = true));
    await tap(page, "Gotoroom2");
    await untilView(page, "room2");
    await until(() => logged(page, /notice shown: Progress cannot be saved/), "the save notice");
    await page.waitForFunction(() => !FT.store.pending, null, { polling: 50 });
    const errors = await errorsOf(page);
    assert.equal(errors.length, 1, errors.join("\n"));
    assert.match(errors[0], /could not save the store .*QuotaExceededError/);
    assert.deepEqual(await storeInPage(page), kept, "the last good store and its backup are kept");
    // Freed: the next save gets through and says so; a reload goes on from it.
    await page.evaluate(() => (window.storageFull = false));
    const n = await saves(page);
    await tap(page, "Gotoroom1");
    await untilSaved(page, n);
    await until(() => logged(page, /notice: Progress can be saved again/), "the notice that saving works again");
    assert.equal(await logged(page, /notice shown/), 1);
    await page.reload();
    await continueGame(page, "room1");
    await context.close();
  });

  test("an older version's store is taken over once, keeping keys this one does not know, mended", async () => {
    const old = {
      presentScene: "room2", status3: "used", positions0: 3, status4: "got", positions1: 4, Allfairy: 1,
      future: [1, { a: "b" }], ratio: 1.5, note: "x".repeat(5000),
    };
    const context = await env.browser.newContext(phone);
    await context.addInitScript((text) => {
      if (sessionStorage.getItem("seeded")) return;
      sessionStorage.setItem("seeded", "1");
      localStorage.setItem("firtree.store", text);
    }, JSON.stringify(old));
    const page = await openPage(context);
    await page.goto(env.server.url);
    await continueGame(page, "room2");
    await untilSaved(page, 0);
    assert.equal(await page.evaluate(() => localStorage.getItem("firtree.store")), null, "taken out of localStorage");
    const errors = await errorsOf(page);
    assert.equal(errors.filter((l) => /no play reaches/.test(l)).length, 1, errors.join("\n"));
    const saved = JSON.parse((await storeInPage(page)).main);
    for (const k of ["future", "ratio", "note"]) assert.deepEqual(saved[k], old[k], k);
    assert.equal(saved.positions0, -1, "the slot of a used item is emptied");
    assert.equal(saved.positions1, 4);
    assert.equal(saved.Allfairy, 0);
    // Once: a later localStorage store is not taken over again.
    await page.evaluate(() => localStorage.setItem("firtree.store", '{"presentScene": "room3"}'));
    await page.reload();
    await continueGame(page, "room2");
    await context.close();
  });
});
