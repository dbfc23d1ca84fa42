// The browser bench: the web build against the floor pages (floor/index.html) in Debian's
// Chromium, phone profile, both served by web/serve.py on 127.0.0.1. Each figure is taken
// for the game and its floor alternately, in rounds, and printed with their ratio; then
// Lighthouse (mobile) over the game. Raw data: $BENCH_OUT/web.json.
//
//   node bench/web/bench.mjs [--site DIR] [--only still,title,ending,tap,load,lighthouse]
//
// Env: BENCH_OUT (/tmp/firtree-bench), BENCH_ROUNDS (3), BENCH_WINDOW (seconds, 6),
// BENCH_TAPS (taps a round, 12), FIRTREE_CHROMIUM (else chromium on PATH).
import { spawn } from "node:child_process";
import { once } from "node:events";
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";
import { chromium } from "playwright-core";

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, "..", "..");
const { values: opt } = parseArgs({
  options: { site: { type: "string", default: join(root, "build-web", "site") }, only: { type: "string" } },
});
const only = new Set((opt.only || "still,title,ending,tap,load,lighthouse").split(","));
const ROUNDS = Number(process.env.BENCH_ROUNDS || 3);
const WINDOW = Number(process.env.BENCH_WINDOW || 6);
const TAPS = Number(process.env.BENCH_TAPS || 12);
const OUT = process.env.BENCH_OUT || "/tmp/firtree-bench";

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// A slow mobile line (as DevTools' "Slow 4G"): 150 ms round trip, 1.6 Mbit/s down.
const slowLine = { offline: false, latency: 150, downloadThroughput: (1.6 * 1024 * 1024) / 8, uploadThroughput: (750 * 1024) / 8 };
const CONDITIONS = { plain: { cpu: 1 }, cpu4: { cpu: 4 } };

function chromiumPath() {
  if (process.env.FIRTREE_CHROMIUM) return process.env.FIRTREE_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"]) if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error("no chromium on PATH: install it (tools/setup.sh) or set FIRTREE_CHROMIUM");
}
const browserArgs = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];

async function serve(folder) {
  const server = spawn("python3", [join(root, "web", "serve.py"), folder, "--quiet"], { stdio: ["ignore", "pipe", "inherit"] });
  const [chunk] = await once(server.stdout, "data");
  return { url: String(chunk).trim(), close: () => server.kill() };
}

// The floor's folder: its page, its script (the policy web/serve.py sends runs no inline
// script) and two of the game's pictures (two room backgrounds).
function floorSite() {
  const dir = mkdtempSync(join(tmpdir(), "firtree-floor-"));
  for (const f of ["index.html", "floor.js"]) copyFileSync(join(here, "floor", f), join(dir, f));
  copyFileSync(join(root, "assets", "art", "room1", "bg.svg"), join(dir, "picture.svg"));
  copyFileSync(join(root, "assets", "art", "room2", "bg.svg"), join(dir, "picture2.svg"));
  return dir;
}

// Counts the page's animation-frame requests, and stamps taps: the time from a pointerup
// to the end of the next animation frame's task. A task of the highest priority posted from
// that frame runs once its rendering is done, before the page's own tasks that were waiting
// (a save the tap started, say), which would otherwise count as the frame's.
const pageProbe = () => {
  window.benchRafs = 0;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (fn) => {
    window.benchRafs++;
    return raf(fn);
  };
  window.benchTaps = [];
  window.benchEvents = [];
  let pending = null;
  const done = () => {
    if (pending !== null) window.benchTaps.push(performance.now() - pending);
    pending = null;
  };
  window.addEventListener("pointerup", (e) => {
    pending = e.timeStamp;
    raf(() => scheduler.postTask(done, { priority: "user-blocking" }));
  }, true);
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) if (e.interactionId) window.benchEvents.push([e.interactionId, e.duration]);
  }).observe({ type: "event", durationThreshold: 16, buffered: true });
};

class Bench {
  async start() {
    this.browser = await chromium.launch({ executablePath: chromiumPath(), args: browserArgs });
    this.cdp = await this.browser.newBrowserCDPSession();
    this.game = await serve(opt.site);
    this.floor = await serve(floorSite());
  }

  async stop() {
    await this.browser?.close();
    this.game?.close();
    this.floor?.close();
  }

  async gpuCpu() {
    const { processInfo } = await this.cdp.send("SystemInfo.getProcessInfo");
    return processInfo.filter((p) => p.type === "GPU").reduce((s, p) => s + p.cpuTime, 0);
  }

  async open(url, condition, { line = false } = {}) {
    const context = await this.browser.newContext(phone);
    await context.addInitScript(pageProbe);
    const page = await context.newPage();
    page.errors = [];
    page.on("pageerror", (e) => page.errors.push(e.message));
    const session = await context.newCDPSession(page);
    await session.send("Performance.enable");
    await session.send("Emulation.setCPUThrottlingRate", { rate: condition.cpu });
    if (line) {
      await session.send("Network.enable");
      await session.send("Network.emulateNetworkConditions", slowLine);
    }
    const t0 = Date.now();
    await page.goto(url);
    return { context, page, session, t0 };
  }

  // Main-thread task time, GPU-process CPU (both ms/s), frames the GPU process drew and
  // animation frames the page asked for (a second), over a window of the page as it is.
  async window(p, seconds = WINDOW) {
    const metric = async () => {
      const { metrics } = await p.session.send("Performance.getMetrics");
      return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
    };
    const [m0, g0, r0] = [await metric(), await this.gpuCpu(), await p.page.evaluate(() => window.benchRafs)];
    const w0 = Date.now();
    await p.page.waitForTimeout(seconds * 1000);
    const [m1, g1, r1] = [await metric(), await this.gpuCpu(), await p.page.evaluate(() => window.benchRafs)];
    const s = (Date.now() - w0) / 1000;
    return {
      mainMsPerS: ((m1.TaskDuration - m0.TaskDuration) * 1000) / s,
      scriptMsPerS: ((m1.ScriptDuration - m0.ScriptDuration) * 1000) / s,
      gpuMsPerS: ((g1 - g0) * 1000) / s,
      rafsPerS: (r1 - r0) / s,
      ...(await this.frames(p.page, Math.min(seconds, 3))),
    };
  }

  // Frames the GPU process drew and swapped, and the begin-frame ticks it ran (each asked
  // for animation frame or pending paint makes one), a second, from a trace taken apart
  // from the timed window: tracing costs time of its own.
  async frames(page, seconds) {
    await this.browser.startTracing(undefined, { categories: ["viz", "gpu", "cc", "benchmark"] });
    const t0 = Date.now();
    await page.waitForTimeout(seconds * 1000);
    const s = (Date.now() - t0) / 1000;
    const events = JSON.parse(String(await this.browser.stopTracing())).traceEvents || [];
    const gpu = new Set(events.filter((e) => e.name === "process_name" && e.args?.name === "GPU Process").map((e) => e.pid));
    const count = (name) => events.filter((e) => e.name === name && e.ph === "X" && gpu.has(e.pid)).length / s;
    return { gpuFramesPerS: count("Display::DrawAndSwap"), gpuBeginFramesPerS: count("DisplayScheduler::BeginFrame") };
  }

  async gameAt(query, condition, ready) {
    const p = await this.open(this.game.url + query, condition);
    await p.page.waitForFunction(ready, null, { timeout: 60000, polling: 100 });
    return p;
  }

  async floorPage(mode, condition) {
    const p = await this.open(`${this.floor.url}?mode=${mode}`, condition);
    await p.page.waitForFunction(() => window.floorShown, null, { timeout: 30000, polling: 100 });
    return p;
  }

  // A still room view (room 1, the game scene as a new game starts it) against the still floor.
  async still(condition) {
    const g = await this.gameAt("?scene=GameScene", condition, () => window.firtree && firtree.view() === "room1");
    await g.page.waitForTimeout(3000); // the scene's fade and first decodes are over
    const game = await this.window(g);
    await g.context.close();
    const f = await this.floorPage("still", condition);
    await f.page.waitForTimeout(3000);
    const floor = await this.window(f);
    await f.context.close();
    const t = await this.floorPage("timer", condition);
    await t.page.waitForTimeout(3000);
    const timer = await this.window(t);
    await t.context.close();
    return { game, floor, timer };
  }

  // The title (its shine moves) against the floor redrawing at 10 frames a second.
  async title(condition) {
    const g = await this.gameAt("", condition, () => window.firtree && firtree.scene() === "TitleScene");
    await g.page.waitForTimeout(1500);
    const game = await this.window(g);
    await g.context.close();
    const f = await this.floorPage("animate", condition);
    await f.page.waitForTimeout(1000);
    const floor = await this.window(f);
    await f.context.close();
    return { game, floor };
  }

  // The ending cut-scene from its start, against the animated floor.
  async ending(condition) {
    const g = await this.gameAt("?scene=EndAnimation", condition, () => window.firtree && firtree.scene() === "EndAnimation");
    const game = await this.window(g);
    await g.context.close();
    const f = await this.floorPage("animate", condition);
    const floor = await this.window(f);
    await f.context.close();
    return { game, floor };
  }

  // Taps on the room arrows (room 1 ↔ room 2) against taps on the floor, each a real touch.
  async taps(condition) {
    const g = await this.gameAt("?scene=GameScene", condition, () => window.firtree && firtree.view() === "room1");
    await g.page.waitForTimeout(2000);
    for (let i = 0; i < TAPS; i++) {
      const [handler, view] = i % 2 ? ["Gotoroom1", "room1"] : ["Gotoroom2", "room2"];
      const at = await g.page.waitForFunction((h) => firtree.control(h), handler, { polling: 50 });
      const { x, y } = await at.jsonValue();
      await g.page.waitForTimeout(200 + Math.random() * 100); // at a random phase of the game's frames
      await g.page.touchscreen.tap(x, y);
      await g.page.waitForFunction((v) => firtree.view() === v, view, { polling: 50 });
      await g.page.waitForTimeout(300);
    }
    const game = await tapFigures(g.page);
    await g.context.close();
    const f = await this.floorPage("still", condition);
    for (let i = 0; i < TAPS; i++) {
      await f.page.waitForTimeout(200 + Math.random() * 100);
      await f.page.touchscreen.tap(195, 422);
      await f.page.waitForTimeout(300);
    }
    const floor = await tapFigures(f.page);
    await f.context.close();
    return { game, floor };
  }

  // Navigation → first paint and → the title (the floor: its picture), and the bytes
  // fetched, on a fresh profile, over the plain loopback and over a slow line at 4× CPU.
  async load(condition, line) {
    const g = await this.open(this.game.url, condition, { line });
    await g.page.waitForFunction(() => window.firtree && firtree.scene() === "TitleScene" && (window.benchTitle = performance.now()),
      null, { timeout: 120000, polling: "raf" });
    const game = await loadFigures(g.page, () => window.benchTitle);
    await g.context.close();
    const f = await this.open(`${this.floor.url}?mode=still`, condition, { line });
    await f.page.waitForFunction(() => window.floorShown, null, { timeout: 60000, polling: 100 });
    const floor = await loadFigures(f.page, () => window.floorShown);
    await f.context.close();
    return { game, floor };
  }
}

async function tapFigures(page) {
  const { taps, events } = await page.evaluate(() => ({ taps: window.benchTaps, events: window.benchEvents }));
  const byInteraction = new Map();
  for (const [id, d] of events) byInteraction.set(id, Math.max(byInteraction.get(id) || 0, d));
  return { tapToFrame: taps, eventDurations: [...byInteraction.values()] };
}

async function loadFigures(page, shown) {
  await page.waitForTimeout(500);
  return page.evaluate((shownFn) => {
    const paint = performance.getEntriesByType("paint").find((e) => e.name === "first-paint");
    const nav = performance.getEntriesByType("navigation")[0];
    const bytes = [nav, ...performance.getEntriesByType("resource")].reduce((s, e) => s + (e.transferSize || 0), 0);
    return { firstPaint: paint ? paint.startTime : null, shown: (0, eval)(`(${shownFn})`)(), bytes };
  }, shown.toString());
}

// ---- summary ----

const median = (xs) => {
  const s = xs.filter((x) => x !== null && Number.isFinite(x)).sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};
const p95 = (xs) => {
  const s = xs.filter(Number.isFinite).sort((a, b) => a - b);
  return s.length ? s[Math.min(s.length - 1, Math.ceil(s.length * 0.95) - 1)] : NaN;
};
const fmt = (v, d = 2) => (Number.isFinite(v) ? v.toFixed(d) : "–");
const ratio = (a, b) => (Number.isFinite(a) && Number.isFinite(b) && b > 0 ? `${(a / b).toFixed(2)}×` : "–");

function rows(results) {
  const out = [];
  const add = (figure, game, floor, unit, goal = "") => out.push([figure, `${fmt(game)} ${unit}`, `${fmt(floor)} ${unit}`, ratio(game, floor), goal]);
  for (const [cond, r] of Object.entries(results)) {
    const w = (section, key) => ["game", "floor"].map((k) => median((r[section] || []).map((x) => x[k][key])));
    if (r.still) {
      add(`still room: main-thread task time (${cond})`, ...w("still", "mainMsPerS"), "ms/s", "≤ 5×");
      const timer = median(r.still.map((x) => x.timer?.mainMsPerS));
      add(`still room vs the floor waking at 10 fps: main-thread (${cond})`, w("still", "mainMsPerS")[0], timer, "ms/s");
      add(`still room: GPU-process CPU (${cond})`, ...w("still", "gpuMsPerS"), "ms/s");
      add(`still room: GPU-process frames drawn (${cond})`, ...w("still", "gpuFramesPerS"), "/s", "0");
      add(`still room: GPU-process begin-frames (${cond})`, ...w("still", "gpuBeginFramesPerS"), "/s", "0");
      add(`still room: animation frames asked (${cond})`, ...w("still", "rafsPerS"), "/s");
    }
    if (r.title) add(`title vs floor at 10 fps: main-thread (${cond})`, ...w("title", "mainMsPerS"), "ms/s", "≤ 1×");
    if (r.ending) {
      add(`ending vs floor at 10 fps: main-thread (${cond})`, ...w("ending", "mainMsPerS"), "ms/s", "≤ 1×");
      add(`ending: GPU-process CPU (${cond})`, ...w("ending", "gpuMsPerS"), "ms/s");
    }
    if (r.tap) {
      const all = (k, key) => r.tap.flatMap((x) => x[k][key]);
      add(`tap → next frame, median (${cond})`, median(all("game", "tapToFrame")), median(all("floor", "tapToFrame")), "ms", "≤ 1.2×");
      add(`tap → next frame, p95 (${cond})`, p95(all("game", "tapToFrame")), p95(all("floor", "tapToFrame")), "ms", "≤ 1.2×");
      // Each round's first tap: the game's first visit of room 2 and first tap of the page.
      const first = (k) => median(r.tap.map((x) => x[k].tapToFrame[0]));
      add(`tap → next frame, first tap, median (${cond})`, first("game"), first("floor"), "ms");
      const ev = (k) => all(k, "eventDurations");
      add(`tap → next paint, event timing median (${cond}; n ${ev("game").length}/${ev("floor").length})`, median(ev("game")),
        median(ev("floor")), "ms");
    }
    if (r.load) {
      const l = (key) => ["game", "floor"].map((k) => median(r.load.map((x) => x[k][key])));
      add(`navigation → first paint (${cond})`, ...l("firstPaint"), "ms");
      add(`navigation → title shown (${cond})`, ...l("shown"), "ms");
      const [gb, fb] = l("bytes");
      add(`bytes fetched (${cond})`, gb / 1024, fb / 1024, "KiB");
    }
  }
  return out;
}

function table(rowsIn) {
  const head = ["figure", "game", "floor", "ratio", "goal"];
  const lines = [head, ...rowsIn];
  const widths = head.map((_, i) => Math.max(...lines.map((l) => String(l[i]).length)));
  return lines.map((l) => l.map((c, i) => String(c).padEnd(widths[i])).join("  ").trimEnd()).join("\n");
}

// ---- Lighthouse ----

async function lighthouse(url) {
  const { default: lh } = await import("lighthouse");
  const launcher = await import("chrome-launcher");
  const chrome = await launcher.launch({ chromePath: chromiumPath(), chromeFlags: ["--headless=new", "--no-sandbox", ...browserArgs] });
  try {
    const result = await lh(url, { port: chrome.port, output: "json", logLevel: "error",
      onlyCategories: ["performance", "best-practices"] });
    const lhr = result.lhr;
    const failed = Object.values(lhr.audits)
      .filter((a) => a.score !== null && a.score < 0.9 && ["binary", "numeric", "metricSavings"].includes(a.scoreDisplayMode))
      .map((a) => ({ id: a.id, title: a.title, score: a.score, value: a.displayValue || "" }));
    const metrics = ["first-contentful-paint", "largest-contentful-paint", "speed-index", "total-blocking-time",
      "cumulative-layout-shift", "interactive"].map((id) => ({ id, value: lhr.audits[id]?.displayValue || "–",
      score: lhr.audits[id]?.score ?? null, error: lhr.audits[id]?.errorMessage || "" }));
    return { performance: lhr.categories.performance.score, bestPractices: lhr.categories["best-practices"].score,
      metrics, failed, runtimeError: lhr.runtimeError?.message || "", warnings: lhr.runWarnings || [] };
  } finally {
    await chrome.kill();
  }
}

// ---- the run ----

async function main() {
  mkdirSync(OUT, { recursive: true });
  const bench = new Bench();
  await bench.start();
  const results = {};
  try {
    const timed = ["still", "title", "ending", "tap"].some((x) => only.has(x));
    for (const [name, condition] of timed ? Object.entries(CONDITIONS) : []) {
      const r = (results[name] = {});
      for (let round = 0; round < ROUNDS; round++) {
        console.error(`${new Date().toISOString().slice(11, 19)} ${name}: round ${round + 1}/${ROUNDS}`);
        for (const [section, fn] of [["still", "still"], ["title", "title"], ["ending", "ending"], ["tap", "taps"]])
          if (only.has(section)) (r[section] ||= []).push(await bench[fn](condition));
      }
    }
    if (only.has("load")) {
      for (const [name, condition, line] of [["plain", CONDITIONS.plain, false], ["slow line, 4× CPU", CONDITIONS.cpu4, true]]) {
        const r = (results[`load: ${name}`] = { load: [] });
        for (let round = 0; round < ROUNDS; round++) r.load.push(await bench.load(condition, line));
      }
    }
  } finally {
    await bench.stop();
  }
  writeFileSync(join(OUT, "web.json"), JSON.stringify({ results }, null, 1));
  console.log(table(rows(results)));
  if (!only.has("lighthouse")) return;
  const g = await serve(opt.site);
  let lh;
  try {
    lh = await lighthouse(g.url);
  } finally {
    g.close();
  }
  writeFileSync(join(OUT, "lighthouse.json"), JSON.stringify(lh, null, 1));
  console.log(`\nLighthouse 12.2.3, mobile: performance ${Math.round(lh.performance * 100)}, best practices ${Math.round(lh.bestPractices * 100)}`);
  for (const m of lh.metrics) console.log(`  ${m.id}: ${m.value}${m.score === null ? "" : `, score ${m.score}`}${m.error ? ` (${m.error})` : ""}`);
  for (const w of [lh.runtimeError, ...lh.warnings].filter(Boolean)) console.log(`  warning: ${w}`);
  for (const a of lh.failed) console.log(`  failed: ${a.id} (${a.title})${a.value ? `: ${a.value}` : ""}, score ${a.score}`);
  if (!lh.failed.length) console.log("  no failed audit");
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
