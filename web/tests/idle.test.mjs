// A still screen asks the browser to paint nothing and runs a game frame a second at most;
// a tap brings the frames and the paint back.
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
  test("a still room asks for no animation frame and runs next to no frames; a tap is painted", async () => {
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
    await page.waitForTimeout(2500); // what a player thinking over a puzzle costs
    assert.equal(await page.evaluate(() => window.askedFrames), asked, "a still frame asked for a paint");
    // Without an ad API the reward ad is retried once a second: up to three frames each time.
    const ran = (await page.evaluate(() => firtree.frames())) - frames;
    assert.ok(ran <= 8, `a still room ran ${ran} game frames in 2.5 s`);

    await page.evaluate(() => {
      window.paints = 0;
      const end = FT.end;
      FT.end = () => (window.paints++, end());
    });
    await tap(page, "Gotoroom2");
    await untilView(page, "room2");
    assert.ok(await page.evaluate(() => window.paints > 0), "the tap's answer was painted");
    await untilStill(page, 500);
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "what is shown is the frame painted whole");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });
});
