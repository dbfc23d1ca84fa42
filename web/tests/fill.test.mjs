// A background stretched past the canvas's 9:16 fills the phone's screen in every engine:
// an SVG keeping its own shape would leave a black band under the interface (Firefox).
import assert from "node:assert/strict";
import { test } from "node:test";
import { eachEngine, errorsOf, newGameToRoom1, openPage, phone } from "./browser.mjs";

await eachEngine((env) => {
  test("room 1's interface reaches the bottom of a tall screen", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(env.server.url);
    await newGameToRoom1(page);
    // The background may still be decoding: wait for it, then measure.
    const blackShare = (below) => {
      Module._web_paint_pending();
      const c = FT.canvas, h = Math.floor(c.height / 10);
      const px = FT.ctx.getImageData(0, c.height - h, c.width, h).data;
      let n = 0;
      for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] < 12) n++;
      const share = n / (px.length / 4);
      return below === undefined ? share : share < below;
    };
    await page.waitForFunction(blackShare, 0.01, { polling: 200, timeout: 10000 }).catch(() => {});
    const black = await page.evaluate(blackShare);
    assert.ok(black < 0.01, `${(black * 100).toFixed(1)} % of the screen's bottom tenth is black`);
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });
});
