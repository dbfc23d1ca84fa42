// The ad providers in each engine: the simulated strip and video, none at all (the game's own
// way without a video), and the page's ad API, against a stand-in of it that the page loads
// before its own scripts.
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { eachEngine, errorsOf, newGameToRoom1, openPage, phone, serve, site, tap, untilScene, untilView } from "./browser.mjs";

// Rows of the canvas that are the simulated banner's strip (its colour across the width).
const stripRows = (page) =>
  page.evaluate(() => {
    const c = FT.canvas, d = FT.ctx.getImageData(0, 0, c.width, c.height).data;
    const strip = (x, y) => {
      const i = (y * c.width + Math.round(x)) * 4;
      return Math.abs(d[i] - 38) <= 4 && Math.abs(d[i + 1] - 38) <= 4 && Math.abs(d[i + 2] - 51) <= 4;
    };
    let rows = 0;
    for (let y = 0; y < c.height; y++) if ([0.1, 0.25, 0.75, 0.9].every((f) => strip(c.width * f, y))) rows++;
    return rows;
  });

// A new game (whose way into the game scene asks for the banner), then the hint control.
async function newGameToHints(page, url) {
  await page.goto(url);
  await newGameToRoom1(page);
  await page.waitForTimeout(1200); // the banner's load
  const strip = await stripRows(page);
  await tap(page, "Onclick_hintbutton");
  await untilScene(page, "HintScene");
  return strip;
}

// The page's ad API as a stand-in: it notes each call, offers a reward at once and, shown,
// plays it to its end.
function adStandIn() {
  const calls = (window.adCalls = []);
  window.adsbygoogle = { push: (o) => calls.push(["push", JSON.stringify(o)]) };
  window.adConfig = (o) => calls.push(["adConfig", o.preloadAdBreaks]);
  window.adBreak = (o) => {
    calls.push(["adBreak", o.type, o.name]);
    setTimeout(() =>
      o.beforeReward(() => {
        calls.push(["showAd"]);
        o.beforeAd();
        setTimeout(() => {
          o.adViewed();
          o.afterAd();
          o.adBreakDone({ breakStatus: "viewed" });
        }, 300);
      }), 100);
  };
}

// The site with the stand-in as the page's first script, as a page that carries the API has
// its script (no engine's driver is needed to run it first).
let withApi;
before(() => {
  withApi = mkdtempSync(join(tmpdir(), "firtree-ads-"));
  cpSync(site, withApi, { recursive: true });
  writeFileSync(join(withApi, "adapi.js"), `(${adStandIn})();\n`);
  const page = readFileSync(join(site, "index.html"), "utf8");
  const first = page.indexOf("<script");
  assert.ok(first >= 0, "the page has scripts");
  writeFileSync(join(withApi, "index.html"), `${page.slice(0, first)}<script src="adapi.js"></script>\n${page.slice(first)}`);
});
after(() => rmSync(withApi, { recursive: true, force: true }));

await eachEngine((env) => {
  const newPage = async () => {
    const context = await env.browser.newContext(phone);
    return [context, await openPage(context)];
  };

  test("simulated ads draw the strip and the video; none draws neither and the hints open all the same", async () => {
    for (const [ads, drawn] of [["simulated", true], ["none", false]]) {
      const [context, page] = await newPage();
      const strip = await newGameToHints(page, `${env.server.url}?ads=${ads}`);
      assert.equal(strip > 10, drawn, `${ads}: ${strip} rows of strip`);
      assert.equal(await page.evaluate(() => firtree.adShowing()), drawn, `${ads}: the video`);
      if (!drawn) {
        // The video reported not available; the hint screen works and leads back.
        await tap(page, "Closebutton");
        await untilView(page, "room1");
      }
      assert.deepEqual(await errorsOf(page), []);
      await context.close();
    }
  });

  test("the page's ad API gets the banner and the rewarded video, and its reward opens the hints", async () => {
    const own = await serve({ folder: withApi });
    try {
      const [context, page] = await newPage();
      const strip = await newGameToHints(page, `${own.url}?ads=h5`);
      await page.waitForFunction(() => adCalls.filter((c) => c[0] === "adBreak").length >= 2, null, { polling: 50 });
      const calls = await page.evaluate(() => adCalls);
      assert.deepEqual(calls.slice(0, 3), [["adConfig", "on"], ["adBreak", "reward", "hint"], ["push", "{}"]]);
      assert.deepEqual(calls.slice(3), [["showAd"], ["adBreak", "reward", "hint"]], "shown, then the next one asked for");
      const banner = await page.evaluate(() => ({ ...document.getElementById("banner")?.dataset }));
      assert.deepEqual(banner, { adClient: "ca-app-pub-3940256099942544", adSlot: "6300978111", adFormat: "horizontal" });
      assert.equal(strip, 0, "the page shows the banner, not the canvas");
      assert.equal(await page.evaluate(() => firtree.scene()), "HintScene");
      assert.deepEqual(await errorsOf(page), []);
      await context.close();
    } finally {
      own.close();
    }
  });
});
