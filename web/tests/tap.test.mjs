// A tap's frame only answers the tap: what can be made before it (the sound's context, the
// bitmaps of the pictures of the views the shown one leads to) was made while the page was idle.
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
    // Canvases made inside animation frames: a bitmap drawn in the tap's frame.
    await page.evaluate(() => {
      window.madeInFrames = 0;
      window.ctxAhead = FT.audio.ctx;
      const make = document.createElement.bind(document);
      document.createElement = (tag, ...rest) => {
        if (window.inFrame && String(tag).toLowerCase() === "canvas") window.madeInFrames++;
        return make(tag, ...rest);
      };
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (fn) => ask((t) => {
        window.inFrame = true;
        try {
          fn(t);
        } finally {
          window.inFrame = false;
        }
      });
    });
    assert.equal(await page.evaluate(() => FT.audio.sources.size), 0, "nothing sounds before the first tap");

    await tap(page, "Gotoroom2");
    await untilView(page, "room2");
    await page.waitForTimeout(300);
    assert.equal(await page.evaluate(() => window.madeInFrames), 0, "the tap's frame drew a picture's bitmap");
    assert.ok(await page.evaluate(() => FT.audio.ctx === window.ctxAhead), "the tap made a new sound context");
    if (audible) await page.waitForFunction(() => FT.audio.ctx.state === "running", null, { polling: 50 });
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "what is shown is the frame painted whole");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });
});
