// Where the build found the pictures opaque keeps a repaint from drawing what the player
// cannot see: no interface background under a room view's.
import assert from "node:assert/strict";
import { test } from "node:test";
import { eachEngine, errorsOf, openPage, phone, tap, untilView } from "./browser.mjs";

// Records, from now on, the pixels of the pictures drawn in each repainted part (clipped
// to it).
async function recordPaint(page) {
  await page.evaluate(() => {
    const drawn = (window.drawn = {});
    let area = null;
    const begin = FT.begin, beginArea = FT.beginArea, picture = FT.picture;
    const at = ([x, y, w, h]) => (area = { x, y, w, h });
    FT.begin = (...a) => {
      at(a);
      return begin(...a);
    };
    FT.beginArea = (...a) => {
      at(a);
      return beginArea(...a);
    };
    FT.picture = (name, x, y, w, h, ...tint) => {
      const across = Math.min(x + w, area.x + area.w) - Math.max(x, area.x);
      const down = Math.min(y + h, area.y + area.h) - Math.max(y, area.y);
      if (across > 0 && down > 0) drawn[name] = (drawn[name] || 0) + across * down;
      return picture(name, x, y, w, h, ...tint);
    };
  });
}

await eachEngine((env) => {
  test("a tap to the next room does not draw the interface's background under the room's", async () => {
    const context = await env.browser.newContext(phone);
    const page = await openPage(context);
    await page.goto(`${env.server.url}?scene=GameScene`);
    await untilView(page, "room1", 20000);
    await page.waitForFunction(() => FT.images.get("art/room2/bg")?.img && FT.ahead.length === 0, null,
      { polling: 50, timeout: 30000 });
    await recordPaint(page);
    await tap(page, "Gotoroom2");
    await untilView(page, "room2");
    await page.waitForFunction(() => window.drawn["art/room2/bg"], null, { polling: 50 });
    const drawn = await page.evaluate(() => window.drawn);
    // Only the thin edges round the room's picture, where it may blend with what is under it.
    const under = drawn["art/game/hud_bg"] || 0;
    assert.ok(under < 0.05 * drawn["art/room2/bg"], `the interface's background drawn over ${under} px`);
    assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "what is shown is the frame painted whole");
    assert.deepEqual(await errorsOf(page), []);
    await context.close();
  });
});
