// A tap's frame only answers the tap: what can be made before it (the sound's context, the
// bitmaps of the pictures of the views the shown one leads to) was made while the page was idle,
// and none of it starts while the player is tapping.
import assert from "node:assert/strict";
import { test } from "node:test";
import { eachEngine, errorsOf, openPage, phone, tap, untilView } from "./browser.mjs";

await eachEngine((env) => {
  const audible = env.engine !== "firefox"; // headless Firefox has no sound device

  test("before the first tap the sound is made and held silent, and the next view is drawn ahead", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(`${env.server.url}?scene=GameScene`);
    await untilView(page, "room1", 20000);
    await page.waitForFunction(() => FT.audio.ctx?.state === "suspended", null, { polling: 50, timeout: 15000 })
      .catch(() => assert.fail("no sound context was made, held, before the first tap"));
    await page.waitForFunction(() => FT.images.has("art/room2/bg") && FT.ahead.length === 0, null,
      { polling: 50, timeout: 30000 });
    // Pictures' bitmaps made while the canvas is painted, as the tap's frame would make them.
    await page.evaluate(() => {
      window.madeInFrames = [];
      window.ctxAhead = FT.audio.ctx;
      const bitmap = FT.bitmap;
      FT.bitmap = (name, ...rest) => {
        const had = FT.bitmaps.size, made = bitmap(name, ...rest);
        if (FT.painting && FT.bitmaps.size > had) window.madeInFrames.push(name);
        return made;
      };
    });
    assert.equal(await page.evaluate(() => FT.audio.sources.size), 0, "nothing sounds before the first tap");

    await tap(page, "Gotoroom2");
    await untilView(page, "room2");
    await page.waitForTimeout(300);
    assert.deepEqual(await page.evaluate(() => window.madeInFrames), [], "bitmaps drawn in the tap's frame");
    assert.ok(await page.evaluate(() => FT.audio.ctx === window.ctxAhead), "the tap made a new sound context");
    if (audible) await page.waitForFunction(() => FT.audio.ctx.state === "running", null, { polling: 50 });
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "what is shown is the frame painted whole");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });

  test("pictures are fetched ahead only once the player has left the page alone", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(`${env.server.url}?scene=GameScene`);
    await untilView(page, "room1", 20000);
    await page.waitForFunction(() => FT.images.has("art/room2/bg") && FT.ahead.length === 0, null,
      { polling: 50, timeout: 30000 });
    // Each picture fetched ahead, and how long after the last input it started.
    await page.evaluate(() => {
      window.lastEvent = -Infinity;
      window.fetchedAfter = [];
      for (const type of ["pointerdown", "pointerup"])
        window.addEventListener(type, (e) => (window.lastEvent = e.timeStamp), true);
      const image = FT.image;
      FT.image = (name) => {
        if (!FT.images.has(name) && name === FT.ahead[0]) window.fetchedAfter.push(performance.now() - window.lastEvent);
        return image(name);
      };
    });
    await tap(page, "Gotoroom2"); // room 2 leads to views not seen yet
    await untilView(page, "room2");
    await page.waitForFunction(() => FT.ahead.length === 0, null, { polling: 50, timeout: 30000 });
    const after = await page.evaluate(() => window.fetchedAfter);
    assert.ok(after.length > 0, "room 2's next views had no pictures to fetch ahead");
    const quiet = await page.evaluate(() => FT.quietMs);
    assert.ok(after.every((ms) => ms >= quiet), `fetched ahead ${Math.min(...after).toFixed(0)} ms after a tap`);
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });

  test("a tap is answered in its own event, and its save is started in the task right after", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(`${env.server.url}?scene=GameScene`);
    await untilView(page, "room1", 20000);
    await page.waitForFunction(() => FT.store.queued.length === 0 && FT.store.pending === 0, null, { polling: 50 });
    // After the game's own handler (the canvas's; this one bubbles to the window): a page
    // closed once the answer shows must not lose it to a frame that never comes.
    await page.evaluate(() => {
      window.addEventListener("pointerup", () => {
        window.seen = [firtree.view(), FT.store.queued.length, FT.store.startAsked];
      });
    });
    await tap(page, "Gotoroom2");
    await page.waitForFunction(() => window.seen, null, { polling: 50 });
    assert.deepEqual(await page.evaluate(() => window.seen), ["room2", 1, true],
      "[view, saves waiting, their start asked] as the release's event ends");
    await untilView(page, "room2");
    await page.waitForFunction(() => FT.store.queued.length === 0, null, { polling: 50 });
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });
});
