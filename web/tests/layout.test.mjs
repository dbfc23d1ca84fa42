// The browser lays the game's views out as the desktop does: the same play script's pictures
// from both, made small, agree, though the browser rasterises SVG and text with its own
// engines (softer glows, text a few pixels longer by the end of a line).
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import { launch, openPage, phone, serve, untilScene, untilView } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const firtree = join(here, "..", "..", "build", "firtree");
const script = readFileSync(join(here, "layout.play"), "utf8");
const shots = ["title.png", "room1.png", "closeup.png", "hint.png"];

let server, browser, dir;
before(async () => {
  server = await serve();
  browser = await launch();
  dir = mkdtempSync(join(tmpdir(), "firtree-layout-"));
});
after(async () => {
  await browser?.close();
  server?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// The desktop's pictures of the script, as PNG addresses.
async function desktopShots(lang) {
  const out = join(dir, lang);
  await promisify(execFile)(firtree, ["play", join(here, "layout.play"), "--lang", lang, "--shots", out]);
  return Object.fromEntries(shots.map((s) => [s, `data:image/png;base64,${readFileSync(join(out, s)).toString("base64")}`]));
}

// In the page: both pictures of each name at 270 × 540 (the shortest screen). A pixel of one matches when the
// other has a pixel of about its colour (each channel within 48) at most 2 pixels away.
// Per name, the block of 27 × 24 with the most pixels unmatched (both ways): a moved
// control, a word on another line or a missing picture leaves a block full of them.
function worstBlocks([desktop, browser]) {
  const W = 270, H = 540, R = 2, LIMIT = 48, BW = 27, BH = 24;
  const small = async (url) => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = W;
    c.height = H;
    const ctx = c.getContext("2d");
    ctx.imageSmoothingQuality = "high";
    ctx.drawImage(img, 0, 0, W, H);
    return ctx.getImageData(0, 0, W, H).data;
  };
  const near = (p, i, q, j) =>
    Math.abs(p[i] - q[j]) <= LIMIT && Math.abs(p[i + 1] - q[j + 1]) <= LIMIT && Math.abs(p[i + 2] - q[j + 2]) <= LIMIT;
  const matched = (p, q, x, y) => {
    for (let yy = Math.max(0, y - R); yy <= Math.min(H - 1, y + R); yy++)
      for (let xx = Math.max(0, x - R); xx <= Math.min(W - 1, x + R); xx++)
        if (near(p, (y * W + x) * 4, q, (yy * W + xx) * 4)) return true;
    return false;
  };
  return Promise.all(Object.keys(desktop).map(async (name) => {
    const [a, b] = await Promise.all([small(desktop[name]), small(browser[name])]);
    const blocks = new Array((W / BW) * (H / BH)).fill(0);
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++)
        if (!matched(a, b, x, y) || !matched(b, a, x, y)) blocks[Math.floor(y / BH) * (W / BW) + Math.floor(x / BW)]++;
    const worst = blocks.indexOf(Math.max(...blocks));
    // Where, in canvas pixels (four times the small picture's).
    return { name, unmatched: blocks[worst], x: (worst % (W / BW)) * BW * 4, y: Math.floor(worst / (W / BW)) * BH * 4 };
  }));
}

test("the title, room 1, a close-up and an open hint are laid out as on the desktop, in both languages", async () => {
  const langs = ["ja", "en"];
  const desktop = Promise.all(langs.map(desktopShots));
  const context = await browser.newContext(phone);
  const page = await openPage(context);
  await page.goto(`${server.url}?play`);
  await page.waitForFunction(() => window.firtree && firtree.ready(), null, { polling: 50 });
  // Every picture decoded first: the script's pictures are taken without waiting.
  await page.evaluate(() => FT.preloadPictures());
  for (const [i, lang] of langs.entries()) {
    const run = await page.evaluate(([text, lang]) => {
      firtree.writeFile("/play/layout.play", text);
      return { printed: firtree.play(["/play/layout.play"], lang), shots: FT.shots };
    }, [script, lang]);
    assert.match(run.printed, /^1 passed, 0 failed$/m, run.printed);
    // Today's worst block has 11 of its 648 pixels unmatched; one word wrapped otherwise, 48.
    for (const w of await page.evaluate(worstBlocks, [(await desktop)[i], run.shots]))
      assert.ok(w.unmatched <= 24, `${lang} ${w.name}: ${w.unmatched} pixels unmatched in the block at ${w.x}, ${w.y}`);
  }
  assert.deepEqual(page.errors, []);
  await context.close();
});

// At 360 CSS px wide, on every screen and in every room view: each control a tap reaches is
// at least 48 px on its short side and 24 px off both side edges (the back gesture), and no
// text is under 14 px.
test("every screen and view at 360 wide keeps thumb-sized controls off the side edges and readable texts", async () => {
  const views = readdirSync(join(here, "..", "..", "build", "assets", "gameScenes"))
    .filter((f) => f.endsWith(".json"))
    .map((f) => f.slice(0, -5));
  const context = await browser.newContext({ ...phone, viewport: { width: 360, height: 780 } });
  const page = await openPage(context);
  const broken = [];
  const check = async (where) => {
    const { controls, texts } = await page.evaluate(() => firtree.layout());
    assert.ok(controls.length > 0, `${where}: no control`);
    for (const c of controls) {
      if (Math.min(c.w, c.h) < 48 - 0.01) broken.push(`${where} ${c.path}: ${c.w.toFixed(1)} x ${c.h.toFixed(1)} px`);
      if (c.x < 24 - 0.01 || c.x + c.w > 360 - 24 + 0.01) broken.push(`${where} ${c.path}: x ${c.x.toFixed(1)} to ${(c.x + c.w).toFixed(1)}`);
    }
    for (const t of texts) if (t.px < 14 - 0.01) broken.push(`${where} ${t.path}: text ${t.px.toFixed(1)} px`);
  };
  for (const scene of ["TitleScene", "OpeningScene", "HintScene", "EndScene"]) {
    await page.goto(`${server.url}?scene=${scene}`);
    await untilScene(page, scene);
    await page.waitForTimeout(300);
    await check(scene);
  }
  await page.goto(`${server.url}?scene=GameScene`);
  await untilView(page, "room1");
  for (const view of views) {
    assert.ok(await page.evaluate((v) => firtree.move(v), view), view);
    await page.waitForFunction((v) => firtree.view() === v, view, { polling: 50 });
    await page.waitForTimeout(250);
    await check(view);
  }
  assert.deepEqual(broken, []);
  await context.close();
});

// A phone held sideways shows the layer asking to turn it, in both languages, over the game;
// turned upright again, the game goes on in the same view.
test("a landscape phone is asked to turn upright, and turned back the game goes on where it was", async () => {
  const context = await browser.newContext({ ...phone, viewport: { width: 844, height: 390 } });
  const page = await openPage(context);
  await page.goto(`${server.url}?scene=GameScene`);
  await untilView(page, "room1");
  assert.ok(await page.evaluate(() => firtree.move("room2")));
  const layer = page.locator("#turn");
  assert.ok(await layer.isVisible());
  const text = await layer.innerText();
  assert.match(text, /スマホを縦にしてください/);
  assert.match(text, /Please turn your phone upright/);
  await page.setViewportSize({ width: 390, height: 844 });
  assert.ok(!(await layer.isVisible()));
  const frames = await page.evaluate(() => firtree.frames());
  await page.waitForFunction((n) => firtree.frames() > n + 2, frames, { polling: 50 });
  assert.equal(await page.evaluate(() => firtree.view()), "room2");
  await context.close();
});
