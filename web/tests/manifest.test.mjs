// The built site as an installer reads it: the manifest's icons and screenshots are there, in
// the sizes it says, and the page's own icons too.
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { site } from "./browser.mjs";

// [width, height] from a PNG's header, or a WebP's (lossy, lossless or extended).
function pictureSize(file) {
  const b = readFileSync(file);
  if (b.toString("latin1", 1, 4) === "PNG") return [b.readUInt32BE(16), b.readUInt32BE(20)];
  assert.equal(b.toString("latin1", 8, 12), "WEBP", `${file}: neither PNG nor WebP`);
  const kind = b.toString("latin1", 12, 16);
  if (kind === "VP8 ") return [b.readUInt16LE(26) & 0x3fff, b.readUInt16LE(28) & 0x3fff];
  if (kind === "VP8L") {
    const bits = b.readUInt32LE(21);
    return [(bits & 0x3fff) + 1, ((bits >> 14) & 0x3fff) + 1];
  }
  return [b.readUIntLE(24, 3) + 1, b.readUIntLE(27, 3) + 1];
}

test("the manifest opens the game standalone in portrait, and every picture it and the page name is there in its size", () => {
  const manifest = JSON.parse(readFileSync(join(site, "manifest.webmanifest"), "utf8"));
  const page = readFileSync(join(site, "index.html"), "utf8");
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.orientation, "portrait");
  assert.equal(page.match(/name="theme-color" content="([^"]+)"/)[1], manifest.theme_color, "one theme colour");

  for (const { src, sizes, type } of [...manifest.icons, ...manifest.screenshots]) {
    const file = join(site, src);
    assert.ok(existsSync(file), `${src} is in the site`);
    assert.equal(type, src.endsWith(".png") ? "image/png" : "image/webp", src);
    assert.equal(pictureSize(file).join("x"), sizes, src);
  }
  const sizes = (purpose) => manifest.icons.filter((i) => i.purpose === purpose).map((i) => Number(i.sizes.split("x")[0]));
  for (const size of [48, 72, 96, 144, 192, 512]) assert.ok(sizes("any").includes(size), `a launcher icon of ${size} px`);
  assert.ok(sizes("maskable").includes(512), "a maskable icon for the splash");

  const links = [...page.matchAll(/<link rel="(icon|apple-touch-icon)" href="([^"]+)"/g)];
  assert.deepEqual(links.map((l) => l[1]), ["icon", "apple-touch-icon"]);
  for (const [, rel, href] of links) assert.ok(existsSync(join(site, href)), `the page's ${rel} ${href}`);
  assert.equal(pictureSize(join(site, links[1][2])).join("x"), "180x180", "Safari's home-screen size");
});
