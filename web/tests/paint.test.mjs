// The ending's moving pictures: fairies that grow are drawn scaled from a few bitmaps, not
// rasterised anew for each size; one that has stopped growing is copied from a bitmap of
// its size, not scaled; the opaque background is not cleared beneath at every frame; and
// what its frames repaint is the frame painted whole.
import assert from "node:assert/strict";
import { test } from "node:test";
import { eachEngine, errorsOf, openPage, phone, untilScene } from "./browser.mjs";

await eachEngine((env) => {
  test("the ending's fairies are rasterised a few times, copied once still, its background not cleared, its parts repaint rightly", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(`${env.server.url}?scene=EndAnimation`);
    await untilScene(page, "EndAnimation");
    await page.evaluate(() => {
      window.rasterised = 0;
      window.cleared = 0; // canvas pixels filled black
      const fill = FT.ctx.fillRect;
      FT.ctx.fillRect = function (x, y, w, h) {
        if (this.fillStyle === "#000000") window.cleared += Math.abs(w * h);
        return fill.call(this, x, y, w, h);
      };
      window.draws = []; // [paint, picture, w, h, scaled]
      let drawing = null;
      const picture = FT.picture;
      FT.picture = (name, x, y, w, h, ...rest) => {
        drawing = [FT.paints, name, Math.round(w), Math.round(h)];
        picture(name, x, y, w, h, ...rest);
        drawing = null;
      };
      const draw = CanvasRenderingContext2D.prototype.drawImage;
      CanvasRenderingContext2D.prototype.drawImage = function (source, ...rest) {
        if (source instanceof HTMLImageElement && this !== FT.ctx) window.rasterised++;
        if (this === FT.ctx && drawing && !(source instanceof HTMLImageElement)) window.draws.push([...drawing, rest.length === 4]);
        return draw.call(this, source, ...rest);
      };
    });
    // The fairies fly in growing during the first seconds: a bitmap for each size came to
    // well over a hundred rasterisations.
    await page.waitForTimeout(4000);
    const rasterised = await page.evaluate(() => window.rasterised);
    assert.ok(rasterised <= 45, `${rasterised} pictures rasterised in 4 s of the ending`);
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "what is shown is the frame painted whole");
    // By 6 s all have stopped growing, most of them seconds before.
    await page.evaluate(() => (window.cleared = 0));
    await page.waitForTimeout(2500);
    const [cleared, screen] = await page.evaluate(() => [window.cleared, FT.canvas.width * FT.canvas.height]);
    assert.ok(cleared < screen, `${(cleared / screen).toFixed(1)} screens cleared in 2.5 s of the ending`);
    const draws = await page.evaluate(() => window.draws);
    const sizes = new Map(); // "paint picture" → its sizes in that paint
    for (const [paint, name, w, h] of draws) {
      const key = `${paint} ${name}`;
      sizes.set(key, (sizes.get(key) || new Set()).add(`${w}x${h}`));
    }
    const still = ([paint, name, w, h]) => [1, 2, 3].every((k) => sizes.get(`${paint - k} ${name}`)?.has(`${w}x${h}`));
    const resampled = draws.filter((d) => d[4] && still(d));
    assert.ok(draws.some(still), "some fairies stood still for three paints");
    assert.deepEqual(resampled, [], "pictures drawn at one size three paints running are scaled");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });
});
