// The browser's saves with a second tab and with storage that fills, refuses, is cleared
// or holds hostile values. Prints counted figures; exits non-zero on a loss. Run by
// webtabs.sh. WEBTABS_STEPS (50): walkthrough steps played before each case;
// WEBTABS_CAMPAIGNS: some of tabs, storage, hostile;
// WEBTABS_ENGINE: chromium (the default) or firefox (WebKit's driver opens every page in a
// browser of its own and runs no script before the page's: neither tabs nor these stores).
import { fullDisk, launch, serve, storeInPage } from "../../web/tests/browser.mjs";
import { act, progress, steps, tapAt } from "./webplay.mjs";

const STEPS = Number(process.env.WEBTABS_STEPS || 50);
// Which campaigns run: any of tabs, storage, hostile (default all).
const ONLY = new Set((process.env.WEBTABS_CAMPAIGNS || "tabs,storage,hostile").split(","));
const server = await serve();
const ENGINE = process.env.WEBTABS_ENGINE || "chromium";
const browser = await launch(ENGINE);
const device = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, locale: "en-US", hasTouch: ENGINE !== "chromium" };
const failures = [];

async function open(context) {
  const page = await context.newPage();
  page.errors = [];
  page.logs = [];
  page.dialogs = 0;
  page.on("console", (m) => (m.type() === "error" ? page.errors : page.logs).push(m.text()));
  page.on("pageerror", (e) => page.errors.push(`uncaught: ${e.message}`));
  page.on("dialog", (d) => {
    page.dialogs++;
    d.dismiss();
  });
  await page.goto(server.url);
  return page;
}

const untilTitle = (page) =>
  page.waitForFunction(() => window.firtree && firtree.scene() === "TitleScene", null, { timeout: 30000, polling: 50 });

async function newGame(page) {
  await untilTitle(page);
  await act(page, ["tap", "OnNewGame"]);
  await act(page, ["tap", "PushStartButton"], 1000);
  await act(page, ["tap", "Startbutton"]);
}

async function play(page, from, n) {
  for (let i = from; i < Math.min(from + n, steps.length); i++) await act(page, steps[i], 1500);
  return from + n;
}

const lastDone = (page) => page.evaluate(() => FT.store.lastDone);
const settled = (page) => page.waitForFunction(() => !FT.store.pending, null, { polling: 50 });
const notices = (page, text) => page.logs.filter((l) => l.includes(text)).length;
const untilPanel = (page) =>
  page.waitForFunction(() => !!document.getElementById("store-panel"), null, { timeout: 30000, polling: 50 });
const playHere = (page) => page.evaluate(() => document.querySelector("#store-panel button").click());
const isClosed = (page) => page.isClosed?.() ?? false;

// Items and fairies of `before` missing from `after`.
function lost(before, after) {
  const a = progress(before), b = progress(after);
  return { items: Math.max(0, a.items - b.items), fairies: Math.max(0, a.fairies - b.fairies) };
}

// ---- two tabs ----

const tabCases = {
  async idle(a, b) {
    await b.waitForTimeout(1000);
    await play(a, STEPS, 15);
  },
  async hidden(a, b) {
    await b.evaluate(() => {
      document.dispatchEvent(new Event("visibilitychange"));
      window.dispatchEvent(new Event("pagehide"));
      window.dispatchEvent(new Event("pageshow"));
    });
    await play(a, STEPS, 15);
  },
  async closed(a, b) {
    if (!b.close) return "skip";
    await b.close({ runBeforeUnload: true });
    await play(a, STEPS, 15);
  },
  async tapping(a, b) {
    const taps = (async () => {
      for (let i = 0; i < 20; i++) await tapAt(b, 20 + Math.random() * 350, 20 + Math.random() * 250);
    })();
    await play(a, STEPS, 15);
    await taps;
  },
  async "Continue on the title"(a, b) {
    await playHere(b);
    await untilPanel(a);
    await untilTitle(b);
    await act(b, ["tap", "OnLoadBtn"]);
    await b.waitForFunction(() => firtree.scene() === "GameScene", null, { polling: 50 });
    await play(b, STEPS, 15);
    for (let i = 0; i < 10; i++) await tapAt(a, 195, 600);
    await a.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
    return b;
  },
  async "both playing"(a, b) {
    const aPlays = play(a, STEPS, 30).catch(() => {});
    await b.waitForTimeout(1500 + Math.random() * 3000);
    await playHere(b);
    await untilTitle(b);
    await act(b, ["tap", "OnLoadBtn"]);
    await b.waitForFunction(() => firtree.scene() === "GameScene", null, { polling: 50 });
    await play(b, STEPS + 10, 15);
    await aPlays;
    return b;
  },
};

async function tabs() {
  console.log(`1. two tabs of one game (${ENGINE})`);
  let lostItems = 0, lostFairies = 0;
  for (const [name, run] of Object.entries(tabCases)) {
    const context = await browser.newContext(device);
    const a = await open(context);
    await newGame(a);
    await play(a, 0, STEPS);
    await settled(a);
    const b = await open(context);
    await untilPanel(b);
    const aBefore = await lastDone(a);
    const last = (await run(a, b)) || a;
    if (last === "skip") {
      console.log(`   ${name.padEnd(22)} not run: the driver cannot close a tab`);
      await context.close();
      continue;
    }
    await settled(last);
    const best = [aBefore, last === a ? await lastDone(a) : await lastDone(last)];
    const probe = isClosed(b) ? a : b;
    await probe.waitForTimeout(300);
    const final = (await storeInPage(probe)).main;
    const l = best.map((t) => lost(t, final)).reduce((x, y) => ({ items: Math.max(x.items, y.items), fairies: Math.max(x.fairies, y.fairies) }));
    const { items, fairies } = progress(final);
    const bWrote = !isClosed(b) && last !== b ? await b.evaluate(() => FT.store.done) : 0;
    const ok = !l.items && !l.fairies && !bWrote;
    console.log(`   ${name.padEnd(22)} stored: ${items} items, ${fairies} fairies; lost: ${l.items} items, ${l.fairies} fairies;` +
      ` writes by the waiting tab: ${bWrote}${ok ? "" : "  FAIL"}`);
    if (!ok) failures.push(`tabs ${name}`);
    lostItems += l.items;
    lostFairies += l.fairies;
    await context.close();
  }
  console.log(`   lost in all: ${lostItems} items, ${lostFairies} fairies`);
}

// ---- storage ----

function seed(text) {
  return (t) => {
    // Only the game's page (Firefox runs init scripts in the first about:blank too).
    if (location.protocol !== "http:" || sessionStorage.getItem("seeded")) return;
    sessionStorage.setItem("seeded", "1");
    const r = indexedDB.open("firtree", 1);
    r.onupgradeneeded = () => r.result.createObjectStore("store");
    r.onsuccess = () => {
      const tx = r.result.transaction("store", "readwrite");
      tx.objectStore("store").put(t, "main");
      tx.oncomplete = () => r.result.close();
    };
  };
}

const SAVE_FAILED = "notice shown: Progress cannot be saved";
const SAVED_AGAIN = "notice: Progress can be saved again";

const storageCases = [
  ["full before a new game", fullDisk, true, async (page) => {
    await newGame(page);
    await play(page, 0, 20);
  }, { failed: 1, again: 0 }],
  ["full mid-game, then freed", fullDisk, false, async (page) => {
    await newGame(page);
    await play(page, 0, 20);
    await page.evaluate(() => (window.storageFull = true));
    await play(page, 20, 15);
    await page.evaluate(() => (window.storageFull = false));
    await play(page, 35, 15);
  }, { failed: 1, again: 1, latest: true }],
  ["refused", () => {
    Object.defineProperty(window, "indexedDB", {
      get() {
        throw new DOMException("The operation is insecure.", "SecurityError");
      },
    });
  }, null, async (page) => {
    await newGame(page);
    await play(page, 0, 20);
  }, { failed: 1, again: 0 }],
  ["cleared mid-game", () => {}, null, async (page) => {
    await newGame(page);
    await play(page, 0, 20);
    await page.evaluate(() => new Promise((done) => (indexedDB.deleteDatabase("firtree").onsuccess = done)));
    await play(page, 20, 30);
  }, { paired: true, latest: true }], // a notice only if a save came before the database was open again
];

const hostile = {
  "invalid JSON": '{"presentScene": "room2", "status1": ',
  "wrong kinds": JSON.stringify({ presentScene: ["room2"], status3: 5, positions0: "x", fairy1_get: "yes", se: {} }),
  "huge string": JSON.stringify({ presentScene: "r".repeat(3 << 20) }),
  "markup as a view name": JSON.stringify({ presentScene: "<img src=x onerror=alert(1)>" }),
  "out-of-range items": JSON.stringify({ presentScene: "room1", positions0: 25, positions1: -7, positions2: 2147483647,
    positions3: 19, status25: "got" }),
  "a slot holding a used item": JSON.stringify({ presentScene: "room1", status3: "used", positions0: 3 }),
};

async function storage() {
  console.log(`2. storage full, refused, cleared (${ENGINE})`);
  for (const [name, script, arg, run, want] of storageCases) {
    const context = await browser.newContext(device);
    await context.addInitScript(script, arg);
    const page = await open(context);
    await run(page);
    await page.waitForTimeout(500);
    const failed = notices(page, SAVE_FAILED), again = notices(page, SAVED_AGAIN);
    const view = await page.evaluate(() => firtree.view());
    let latest = "";
    if (want.latest) {
      await settled(page);
      latest = (await storeInPage(page)).main === (await page.evaluate(() => FT.store.current)) ? "yes" : "NO";
    }
    const uncaught = page.errors.filter((e) => e.startsWith("uncaught")).length;
    const notified = want.paired ? failed <= 1 && again === failed : failed === want.failed && again === want.again;
    const ok = notified && view && !uncaught && latest !== "NO";
    console.log(`   ${name.padEnd(28)} plays on: ${view ? `yes (${view})` : "NO"}; notices: cannot save ${failed},` +
      ` saved again ${again}; error lines ${page.errors.length}${latest ? `; the store is the latest save: ${latest}` : ""}` +
      `${ok ? "" : "  FAIL"}`);
    if (!ok) failures.push(`storage ${name}`);
    await context.close();
  }
}

async function hostileStores() {
  console.log(`3. hostile values in the store (${ENGINE})`);
  for (const [name, text] of Object.entries(hostile)) {
    const context = await browser.newContext(device);
    await context.addInitScript(seed(text), text);
    const page = await open(context);
    await untilTitle(page);
    const offered = await page.evaluate(() => !!firtree.control("OnLoadBtn"));
    if (offered) await act(page, ["tap", "OnLoadBtn"]);
    else await newGame(page);
    await page.waitForFunction(() => firtree.scene() === "GameScene", null, { polling: 50, timeout: 15000 }).catch(() => {});
    await page.waitForTimeout(500);
    const markup = await page.evaluate(() => document.querySelectorAll("img, iframe, [onerror]").length);
    const stored = await storeInPage(page);
    const uncaught = page.errors.filter((e) => e.startsWith("uncaught")).length;
    const scene = await page.evaluate(() => firtree.scene());
    const ok = scene === "GameScene" && !page.dialogs && !markup && !uncaught && !notices(page, SAVE_FAILED);
    console.log(`   ${name.padEnd(28)} ${offered ? "continued" : "new game"} to ${scene}${(await page.evaluate(() => firtree.view())) ? "" : " (no view)"};` +
      ` dialogs ${page.dialogs}, elements from markup ${markup}, uncaught ${uncaught}, error lines ${page.errors.length},` +
      ` kept aside: ${stored.damaged ? "yes" : "no"}${ok ? "" : "  FAIL"}`);
    for (const e of page.errors.slice(0, 2)) console.log(`      ${e.slice(0, 150)}`);
    if (!ok) failures.push(`hostile ${name}`);
    await context.close();
  }
}

const started = Date.now();
if (ONLY.has("tabs")) await tabs();
if (ONLY.has("storage")) await storage();
if (ONLY.has("hostile")) await hostileStores();
await browser.close();
server.close();
console.log(`failures: ${failures.length}${failures.length ? ` (${failures.join(", ")})` : ""}; ${((Date.now() - started) / 1000).toFixed(0)} s`);
process.exit(failures.length ? 1 : 0);
