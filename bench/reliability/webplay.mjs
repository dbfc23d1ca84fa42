// The touch walkthrough in a browser page, for the browser save campaigns: its steps,
// a tap on a control or an inventory slot, the store as the page holds it.
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { storeInPage } from "../../web/tests/browser.mjs";

export { launchWithProfile as launchOwn } from "../../web/tests/browser.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");

// The walkthrough as actions: [kind, arg].
export const steps = readFileSync(join(root, "tests", "play", "walkthrough.steps"), "utf8")
  .split("\n")
  .map((l) => l.trim().split(/\s+/))
  .filter(([kind]) => ["tap", "select", "wait", "until-view"].includes(kind))
  .map(([kind, arg]) => [kind, kind === "tap" ? arg.split(".").pop() : arg]);

// The store's text as the page keeps it: IndexedDB, or an older build's localStorage.
export async function storedText(page) {
  const old = await page.evaluate(() => (typeof FT !== "undefined" && FT.store ? null : localStorage.getItem("firtree.store")));
  return old ?? (await storeInPage(page)).main ?? null;
}

// A click where the driver has a mouse, else a touch (Firefox's driver).
export const tapAt = (page, x, y) => (page.mouse ? page.mouse.click(x, y) : page.touchscreen.tap(x, y));

// Where a tap reaches a control, or an inventory slot (its centre on the 1080 × 1920 canvas).
async function pointFor(page, kind, arg) {
  if (kind === "tap") return page.evaluate((h) => window.firtree && firtree.control(h), arg);
  const stored = await page.evaluate(() =>
    typeof FT !== "undefined" && FT.store ? FT.store.current : localStorage.getItem("firtree.store"));
  const doc = JSON.parse(stored || "{}");
  const slot = [...Array(10).keys()].find((i) => doc[`positions${i}`] === Number(arg));
  if (slot === undefined) return null;
  const [cx, cy] = [10 + 15 + 144 * (slot % 5) + 62, 1252 + 10 + 144 * Math.floor(slot / 5) + 62];
  return page.evaluate(([cx, cy]) => {
    const c = document.getElementById("game"), r = c.getBoundingClientRect(), dpr = devicePixelRatio;
    const s = Math.min(c.width / 1080, c.height / 1920);
    return { x: r.left + ((c.width - 1080 * s) / 2 + cx * s) / dpr, y: r.top + ((c.height - 1920 * s) / 2 + cy * s) / dpr };
  }, [cx, cy]);
}

// One step; a control that does not come within `wait` ms is skipped (the play went
// another way).
export async function act(page, [kind, arg], wait = 3000) {
  if (kind === "wait") return page.waitForTimeout(Number(arg) * 1000);
  if (kind === "until-view")
    return page.waitForFunction((v) => firtree.view() === v, arg, { timeout: 15000, polling: 50 }).catch(() => {});
  const end = Date.now() + wait;
  for (;;) {
    const at = await pointFor(page, kind, arg);
    if (at) {
      await tapAt(page, at.x, at.y);
      return page.waitForTimeout(150);
    }
    if (Date.now() > end) return;
    await page.waitForTimeout(50);
  }
}

// Items held or used, and fairies found, in a store text.
export function progress(text) {
  let doc = {};
  try {
    doc = JSON.parse(text || "{}");
  } catch (e) {
    return { items: 0, fairies: 0 };
  }
  const items = [...Array(20).keys()].filter((i) => doc[`status${i}`]).length;
  const fairies = [...Array(19).keys()].filter((i) => doc[`fairy${i + 1}_get`]).length;
  return { items, fairies };
}
