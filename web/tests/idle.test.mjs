// A still screen asks the browser to paint nothing: the game's own frames go on on a timer,
// but no animation frame is requested until something changed.
import assert from "node:assert/strict";
import { test } from "node:test";
import { eachEngine, errorsOf, newGameToRoom1, openPage, phone, tap, untilView } from "./browser.mjs";

// Until the page has asked for no animation frame for `ms` (the view's fade is over).
async function untilStill(page, ms) {
  const asking = () => assert.fail(`the page asked for animation frames for 30 s without a pause of ${ms} ms`);
  await page.waitForFunction(
    (quiet) => {
      const now = performance.now();
      if (window.seenAsked !== window.askedFrames) [window.seenAsked, window.stillSince] = [window.askedFrames, now];
      return now - window.stillSince >= quiet;
    },
    ms,
    { polling: 100, timeout: 30000 },
  ).catch(asking);
}

await eachEngine((env) => {
  test("a still room asks for no animation frame while the game runs; a tap is painted", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.addInitScript(() => {
      window.askedFrames = 0;
      const ask = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (fn) => {
        window.askedFrames++;
        return ask(fn);
      };
    });
    await page.goto(env.server.url);
    await newGameToRoom1(page);
    await untilStill(page, 1000);
    const [asked, frames] = await page.evaluate(() => [window.askedFrames, firtree.frames()]);
    await page.waitForFunction((n) => firtree.frames() >= n + 5, frames, { polling: 100 });
    assert.equal(await page.evaluate(() => window.askedFrames), asked, "a still frame asked for a paint");

    await tap(page, "Gotoroom2");
    await untilView(page, "room2");
    assert.ok((await page.evaluate(() => window.askedFrames)) > asked, "the tap's answer was painted");
    await untilStill(page, 500);
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "what is shown is the frame painted whole");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });
});
