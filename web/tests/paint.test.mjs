// The ending's moving pictures: fairies that grow are drawn scaled from a few bitmaps, not
// from a new one for each size, and what its frames repaint is the frame painted whole.
import assert from "node:assert/strict";
import { test } from "node:test";
import { eachEngine, errorsOf, openPage, phone, untilScene } from "./browser.mjs";

await eachEngine((env) => {
  test("the ending's growing fairies are drawn from a few bitmaps, and its parts repaint rightly", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(`${env.server.url}?scene=EndAnimation`);
    await untilScene(page, "EndAnimation");
    await page.evaluate(() => {
      window.canvasesMade = 0;
      const make = Document.prototype.createElement;
      Document.prototype.createElement = function (tag, ...rest) {
        if (String(tag).toLowerCase() === "canvas") window.canvasesMade++;
        return make.call(this, tag, ...rest);
      };
    });
    // The fairies fly in growing during the first seconds: a bitmap for each size came to
    // well over a hundred canvases.
    await page.waitForTimeout(4000);
    const made = await page.evaluate(() => window.canvasesMade);
    assert.ok(made <= 45, `${made} canvases made in 4 s of the ending`);
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "what is shown is the frame painted whole");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });
});
