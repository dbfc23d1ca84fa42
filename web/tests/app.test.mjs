// The game as an installed phone app: the back gesture, the loading screen, updates.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { launch, openPage, phone, serve, tap, untilScene, untilView } from "./browser.mjs";

let server, browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function newGameToRoom1(page) {
  await untilScene(page, "TitleScene");
  await tap(page, "OnNewGame");
  await untilScene(page, "OpeningScene");
  await tap(page, "Startbutton");
  await untilView(page, "room1");
}

const shown = (page, handler) => page.evaluate((h) => !!firtree.control(h), handler);

test("back closes the close-up on top; where there is no way back it asks, no stays and yes leaves", async () => {
  const context = await browser.newContext(phone);
  const page = await openPage(context);
  await page.goto("about:blank");
  await page.goto(server.url);
  await newGameToRoom1(page);
  await tap(page, "Fireplacebutton");
  await page.waitForFunction(() => firtree.control("Close_fireplace"), null, { polling: 50 });
  await page.goBack();
  await page.waitForFunction(() => !firtree.control("Close_fireplace"), null, { polling: 50 });
  assert.equal(await page.evaluate(() => firtree.view()), "room1");
  assert.equal(await shown(page, "OnYes"), false, "a close-up closed: nothing asked");

  await page.goBack();
  await page.waitForFunction(() => firtree.control("OnYes"), null, { polling: 50 });
  await tap(page, "OnNo");
  await page.waitForFunction(() => !firtree.control("OnYes"), null, { polling: 50 });
  assert.equal(page.url(), server.url, "no: still in the game");
  assert.equal(await page.evaluate(() => firtree.view()), "room1");

  await page.keyboard.press("Escape");
  await page.waitForFunction(() => firtree.control("OnYes"), null, { polling: 50 });
  await Promise.all([page.waitForURL("about:blank"), tap(page, "OnYes")]);
  assert.deepEqual(page.errors, []);
  await context.close();
});
