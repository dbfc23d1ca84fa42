// The game in Firefox ESR and WebKitGTK as in Chromium (game.test.mjs): played by touch (the
// pointer in WebKit), continued after a reload, started with the server gone, and the
// walkthrough in the page. And in all three, the ad providers: the simulated strip, none at
// all, and the page's ad API (a stand-in of it; Chromium and Firefox, whose drivers run a
// script before the page's own). The engines run side by side, each its tests in turn.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe, test } from "node:test";
import {
  engines, errorsOf, launch, missingDriver, newGameToRoom1, openPage, phone, serve, tap, untilScene, untilView,
} from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));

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

const missingDrivers = await Promise.all(engines.map(async (e) => [e, await missingDriver(e)]));

describe("the game in three engines", { concurrency: true }, () => {
  for (const [engine, missing] of missingDrivers)
    describe(engine, { concurrency: false, skip: missing || false }, () => {
      let server, browser;
      before(async () => {
        [server, browser] = await Promise.all([serve(), launch(engine)]);
      });
      after(async () => {
        await browser?.close();
        server?.close();
      });

      const newPage = async () => {
        const context = await browser.newContext(phone);
        return [context, await openPage(context)];
      };

      if (engine !== "chromium") {
        test("a tap from the splash to room 2, then a reload continues there", async () => {
          const [context, page] = await newPage();
          await page.goto(server.url);
          await untilScene(page, "SplashScene");
          await newGameToRoom1(page);
          await tap(page, "Gotoroom2");
          await untilView(page, "room2");
          await page.waitForTimeout(500);
          assert.equal(await page.evaluate(() => firtree.repaintErrors()), 0, "only what changed was repainted, rightly");
          assert.deepEqual(await errorsOf(page), []);
          await page.reload();
          await untilScene(page, "TitleScene");
          await tap(page, "OnLoadBtn");
          await untilView(page, "room2");
          assert.deepEqual(await errorsOf(page), []);
          await context.close();
        });

        test("after one visit the game starts and plays with its server gone", async () => {
          const own = await serve(); // an origin of its own, so that its server can go
          const [context, page] = await newPage();
          await page.goto(own.url);
          await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
          await untilScene(page, "TitleScene");
          own.close();
          await page.reload();
          await newGameToRoom1(page);
          assert.deepEqual(await errorsOf(page), []);
          await context.close();
        });

        test("the walkthrough play script passes in the page", async () => {
          const dir = join(here, "..", "..", "tests", "play");
          const files = Object.fromEntries(
            ["walkthrough.play", "walkthrough.steps"].map((f) => [`/play/${f}`, readFileSync(join(dir, f), "utf8")]),
          );
          const [context, page] = await newPage();
          await page.goto(`${server.url}?play`);
          await page.waitForFunction(() => window.firtree && firtree.ready(), null, { polling: 50 });
          const printed = await page.evaluate((files) => {
            for (const [path, text] of Object.entries(files)) firtree.writeFile(path, text);
            return firtree.play(["/play/walkthrough.play"]);
          }, files);
          assert.match(printed, /^1 passed, 0 failed$/m, printed);
          await context.close();
        });
      }

      test("simulated ads draw the strip and the video; none draws neither and the hints open all the same", async () => {
        for (const [ads, drawn] of [["simulated", true], ["none", false]]) {
          const [context, page] = await newPage();
          const strip = await newGameToHints(page, `${server.url}?ads=${ads}`);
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

      if (engine !== "webkit")
        test("the page's ad API gets the banner and the rewarded video, and its reward opens the hints", async () => {
          const context = await browser.newContext(phone);
          await context.addInitScript(adStandIn);
          const page = await openPage(context);
          const strip = await newGameToHints(page, `${server.url}?ads=h5`);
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
        });
    });
});
