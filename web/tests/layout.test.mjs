// The browser lays the game's views out as the desktop does: the same play script's pictures
// from both, made small, agree, though the browser rasterises SVG and text with its own
// engines (softer glows, text a few pixels longer by the end of a line).
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { after, before, test } from "node:test";
import { launch, openPage, phone, serve } from "./browser.mjs";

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

// In the page: both pictures of each name at 270 × 480. A pixel of one matches when the
// other has a pixel of about its colour (each channel within 48) at most 2 pixels away.
// Per name, the block of 27 × 24 with the most pixels unmatched (both ways): a moved
// control, a word on another line or a missing picture leaves a block full of them.
function worstBlocks([desktop, browser]) {
  const W = 270, H = 480, R = 2, LIMIT = 48, BW = 27, BH = 24;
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
