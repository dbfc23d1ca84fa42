// Shared by the browser tests: the built site served on 127.0.0.1, the browsers, phone
// contexts, and the game's test hook. Three engines, each Debian's own browser:
// - chromium: Chromium driven by playwright-core (the full playwright API);
// - firefox: Firefox ESR driven by puppeteer-core over WebDriver BiDi;
// - webkit: WebKitGTK's MiniBrowser under Xvfb, through WebKitWebDriver and selenium-webdriver.
// For firefox and webkit, launch() gives objects with the part of playwright's API the tests
// share: browser.newContext/close; context.newPage/addInitScript/setOffline/close;
// page.goto (waitUntil "commit" too)/reload/goBack/url/waitForURL/evaluate/waitForFunction/
// waitForTimeout/screenshot/keyboard.press/touchscreen.tap (and, in Firefox,
// page.addInitScript/close/bringToFront). eachEngine() declares a file's tests in every engine.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync, writeFileSync } from "node:fs";
import { createServer as createHttpServer, request as httpRequest } from "node:http";
import { createServer } from "node:net";
import { delimiter, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { after, before, describe } from "node:test";
import { chromium } from "playwright-core";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const site = process.env.FIRTREE_WEB_SITE || join(root, "build-web", "site");
// The engines the tests run in; FIRTREE_ENGINES=webkit,firefox picks some.
export const engines = (process.env.FIRTREE_ENGINES || "chromium,firefox,webkit").split(",");
const drivers = { chromium: "playwright-core", firefox: "puppeteer-core", webkit: "selenium-webdriver" };

// Why an engine cannot run here ("" when it can): its driver is not installed, as in a
// web/node_modules from before the lock file named it.
export async function missingDriver(engine) {
  try {
    await import(drivers[engine]);
    return "";
  } catch {
    return `${drivers[engine]} is not installed: run npm ci in web/`;
  }
}

// Declares a file's tests in each engine that can run here: a describe per engine, the
// engines side by side, each running its tests in turn. `declare(env)` gets env.engine, and
// env.server and env.browser are set from the describe's before hook on. `lacks` names the
// engines whose drivers cannot run these tests at all, with the reason.
export async function eachEngine(declare, lacks = {}) {
  const missing = await Promise.all(engines.map(missingDriver));
  describe("in each engine", { concurrency: true }, () => {
    engines.forEach((engine, i) =>
      describe(engine, { concurrency: false, skip: missing[i] || lacks[engine] || false }, () => {
        const env = { engine };
        before(async () => {
          [env.server, env.browser] = await Promise.all([serve(), launch(engine)]);
        });
        after(async () => {
          await env.browser?.close();
          env.server?.close();
        });
        declare(env);
      }),
    );
  });
}

// On any free port, or on `port` (the same origin again, for a new build).
export async function serve({ folder = site, port = 0 } = {}) {
  const args = [join(root, "web", "serve.py"), folder, "--quiet", "--port", String(port)];
  const server = spawn("python3", args, { stdio: ["ignore", "pipe", "inherit"] });
  const [chunk] = await once(server.stdout, "data");
  const url = String(chunk).trim();
  return { url, port: Number(new URL(url).port), close: () => server.kill() };
}

// A browser from its environment variable, else the first of `names` on PATH.
function browserPath(variable, names, where = (process.env.PATH || "").split(delimiter)) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of where)
    for (const name of names)
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error(`no ${names[0]} found: install it (tools/setup.sh) or set ${variable}`);
}

export const chromiumPath = () => browserPath("FIRTREE_CHROMIUM", ["chromium", "chromium-browser"]);

// No background connections: they fail on a closed network.
export const browserArgs = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];

export async function launch(engine = "chromium") {
  if (engine === "firefox") return launchFirefox();
  if (engine === "webkit") return launchWebKit();
  return chromium.launch({ executablePath: chromiumPath(), args: browserArgs });
}

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// A page that records what the browser console says, and whatever the page's
// Content-Security-Policy refused. WebKitWebDriver reads no console: there errorsOf() and
// logsOf() ask the page's own record.
export async function openPage(context) {
  const page = await context.newPage();
  page.errors = [];
  page.logs = [];
  // Not in WebKit, where an init script puts the page behind a proxy of its own.
  if (page.readsConsole !== false)
    await page.addInitScript?.(() =>
      document.addEventListener("securitypolicyviolation", (e) =>
        console.error(`refused by the page's policy: ${e.violatedDirective} ${e.blockedURI}`)),
    );
  page.on?.("console", (m) => (m.type() === "error" ? page.errors : page.logs).push(m.text()));
  page.on?.("pageerror", (e) => page.errors.push(`uncaught: ${e.message}`));
  return page;
}

// The errors the page reported (since it was loaded, where the console cannot be read).
export async function errorsOf(page) {
  return page.readsConsole === false ? page.evaluate(() => firtree.errors()) : page.errors;
}

// What the page logged (since it was loaded, where the console cannot be read: there only
// in a context with init scripts).
export async function logsOf(page) {
  return page.readsConsole === false ? page.readLogs() : page.logs;
}

export async function untilScene(page, scene, timeout = 20000) {
  await page.waitForFunction((s) => window.firtree && firtree.scene() === s, scene, { timeout, polling: 50 });
}

export async function untilView(page, view, timeout = 10000) {
  await page.waitForFunction((v) => window.firtree && firtree.view() === v, view, { timeout, polling: 50 });
}

// A real tap where the control bound to `handler` is drawn: a touch where the engine's
// driver has touch, the pointer otherwise.
export async function tap(page, handler, timeout = 10000) {
  const at = await page.waitForFunction((h) => window.firtree && firtree.control(h), handler, { timeout, polling: 50 });
  const { x, y } = await at.jsonValue();
  await page.touchscreen.tap(x, y);
}

// The game's save store as the page's IndexedDB holds it: { main, backup, damaged }.
export async function storeInPage(page) {
  return page.evaluate(
    () =>
      new Promise((done, fail) => {
        const r = indexedDB.open("firtree", 1);
        r.onupgradeneeded = () => r.result.createObjectStore("store");
        r.onerror = () => fail(r.error);
        r.onsuccess = () => {
          const tx = r.result.transaction("store", "readonly");
          const out = {};
          for (const k of ["main", "backup", "damaged"])
            tx.objectStore("store").get(k).onsuccess = (e) => (out[k] = e.target.result);
          tx.oncomplete = () => {
            r.result.close();
            done(out);
          };
        };
      }),
  );
}

// A page script (addInitScript(fullDisk, start)): every readwrite transaction ends in
// QuotaExceededError, as a full disk's does, while window.storageFull is set (Chromium's quota
// override does not fail a write over a key of the same size).
export function fullDisk(start = false) {
  window.storageFull = start;
  const open = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (...args) {
    const tx = open.apply(this, args);
    if (window.storageFull && args[1] === "readwrite") {
      Object.defineProperty(tx, "error", { value: new DOMException("the disk is full", "QuotaExceededError") });
      tx.commit = () => {}; // the abort below stands for the commit a full disk refuses
      queueMicrotask(() => tx.abort());
    }
    return tx;
  };
}

// New Game; over a saved game the title asks first, and yes starts it.
export async function newGameToRoom1(page) {
  await untilScene(page, "TitleScene");
  await tap(page, "OnNewGame");
  await page.waitForFunction(() => firtree.scene() === "OpeningScene" || firtree.control("PushStartButton"), null,
    { polling: 50 });
  if (await page.evaluate(() => firtree.scene() !== "OpeningScene")) await tap(page, "PushStartButton");
  await untilScene(page, "OpeningScene");
  await tap(page, "Startbutton");
  await untilScene(page, "GameScene");
  await untilView(page, "room1");
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// Polls `evaluate(fn, arg)` until it gives a truthy value: that value, held as playwright's handle.
async function pollFor(evaluate, fn, arg, { timeout = 30000, polling = 100 } = {}) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await evaluate(fn, arg);
    if (value) return { jsonValue: async () => value };
    if (Date.now() > until) throw new Error(`waitForFunction timed out after ${timeout} ms: ${fn}`);
    await sleep(polling);
  }
}

// Starts loading `url` and returns once its document is the page's, its files still coming
// (playwright's waitUntil "commit"): the drivers' own navigation waits for the whole load.
async function startLoading(evaluate, url) {
  await evaluate((u) => setTimeout(() => (location.href = u)), url);
  await pollFor(() => evaluate(() => location.href).then((at) => at === url, () => false), `the address ${url}`);
}

// Contexts whose pages take the scripts of addInitScript before their own.
class Context {
  constructor(openPage, close, options, pageLoad) {
    this.open = openPage;
    this.closeAll = close;
    this.options = options;
    this.pageLoad = pageLoad;
    this.scripts = [];
    this.pages = [];
  }
  async addInitScript(fn, arg) {
    this.scripts.push([fn, arg]);
  }
  async newPage() {
    const page = await this.open(this);
    this.pages.push(page);
    return page;
  }
  async setOffline(offline) {
    for (const p of this.pages) await p.setOffline(offline);
  }
  async close() {
    await this.closeAll(this);
  }
}

// Firefox ESR over WebDriver BiDi; each context is a user context of its own (its own storage).
async function launchFirefox() {
  const { default: puppeteer } = await import("puppeteer-core");
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: browserPath("FIRTREE_FIREFOX", ["firefox-esr", "firefox"]),
    headless: true,
    extraPrefsFirefox: { "dom.w3c_touch_events.enabled": 1 },
  });
  const openIn = async (context) => {
    context.user ||= await browser.createBrowserContext();
    const p = await context.user.newPage();
    const { viewport, deviceScaleFactor = 1, hasTouch = false, isMobile = false } = context.options;
    if (viewport) await p.setViewport({ ...viewport, deviceScaleFactor, hasTouch, isMobile });
    // Puppeteer runs them in the first blank document too, whose storage throws: only in the site's.
    const early = (fn, arg) => p.evaluateOnNewDocument(`if (/^http/.test(location.protocol)) (${fn})(${JSON.stringify(arg ?? null)});`);
    for (const [fn, arg] of context.scripts) await early(fn, arg);
    return {
      engine: "firefox",
      on: (event, fn) => p.on(event, fn),
      addInitScript: early,
      goto: (url, { waitUntil } = {}) => (waitUntil === "commit" ? startLoading((fn, arg) => p.evaluate(fn, arg), url) : p.goto(url)),
      reload: () => p.reload(),
      close: (options) => p.close(options),
      bringToFront: () => p.bringToFront(),
      goBack: () => p.goBack(),
      // Its own url() misses a history step to another document.
      url: () => p.evaluate(() => location.href),
      waitForURL: (url) => pollFor(() => p.evaluate(() => location.href).then((at) => at === url, () => false), `the address ${url}`),
      evaluate: (fn, arg) => p.evaluate(fn, arg),
      waitForFunction: (fn, arg, { timeout = 30000, polling = 100 } = {}) => p.waitForFunction(fn, { timeout, polling }, arg),
      waitForTimeout: sleep,
      setOffline: (offline) => p.setOfflineMode(offline),
      screenshot: (options) => p.screenshot(options),
      keyboard: { press: (key) => p.keyboard.press(key) },
      touchscreen: { tap: (x, y) => p.touchscreen.tap(x, y) },
    };
  };
  return {
    newContext: async (options = {}) => new Context(openIn, (c) => c.user?.close(), options),
    close: () => browser.close(),
  };
}

async function freePort() {
  const probe = createServer().listen(0, "127.0.0.1");
  await once(probe, "listening");
  const { port } = probe.address();
  probe.close();
  return port;
}

// A driver's answer, or an error naming what it did not answer: a browser gone mid-command
// fails the test instead of holding the run.
async function within(ms, what, promise) {
  let timer;
  const late = new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`WebKitWebDriver did not answer ${what} in ${ms / 1000} s`)), ms);
  });
  try {
    return await Promise.race([promise, late]);
  } finally {
    clearTimeout(timer);
  }
}

// Scripts to run before a page's own, for a driver that has none of its own: the site comes
// through a local proxy that puts them first in the head of each page it serves, with a
// record of what the page logs (`__logs`, as the console would have it).
async function firstScripts(target, scripts) {
  const to = new URL(target);
  const code = () => [
    "window.__logs = [];",
    "{ const log = console.log.bind(console); console.log = (...a) => { __logs.push(a.join(' ')); log(...a); }; }",
    ...scripts.map(([fn, arg]) => `(${fn})(${JSON.stringify(arg ?? null)});`),
  ].join("\n");
  const proxy = createHttpServer((req, res) => {
    if (req.url === "/__first.js") {
      res.writeHead(200, { "content-type": "text/javascript", "cache-control": "no-store" });
      res.end(code());
      return;
    }
    const headers = { ...req.headers, host: to.host, "accept-encoding": "identity" };
    const up = httpRequest({ host: to.hostname, port: to.port, path: req.url, method: req.method, headers }, async (answer) => {
      if (!/text\/html/.test(answer.headers["content-type"] || "")) {
        res.writeHead(answer.statusCode, answer.headers);
        answer.pipe(res);
        return;
      }
      const chunks = [];
      for await (const c of answer) chunks.push(c);
      const page = Buffer.concat(chunks).toString("utf8").replace("<head>", '<head><script src="/__first.js"></script>');
      const { "content-length": _, ...rest } = answer.headers;
      res.writeHead(answer.statusCode, rest);
      res.end(page);
    });
    up.on("error", () => res.destroy());
    req.pipe(up);
  });
  proxy.listen(0, "127.0.0.1");
  proxy.unref(); // a test that fails before closing its context does not hold the run
  await once(proxy, "listening");
  return {
    url: (url) => url.replace(to.origin, `http://127.0.0.1:${proxy.address().port}`),
    close() {
      proxy.close();
      proxy.closeAllConnections();
    },
  };
}

// WebKitGTK: a WebKitWebDriver under xvfb-run; each context is a session of its own (a new
// MiniBrowser with its own storage). Its driver has neither touch (a touch action arrives as
// the mouse), the console, init scripts (a proxy puts them in the page) nor an offline switch.
async function launchWebKit() {
  const { Builder, Key } = await import("selenium-webdriver");
  let driver, server;
  const start = async () => {
    const port = await freePort();
    driver = spawn("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", "WebKitWebDriver", `--port=${port}`, "--replace-on-new-session"],
      { stdio: "ignore", detached: true });
    server = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i++) {
      try {
        if ((await fetch(`${server}/status`)).ok) break;
      } catch {
        if (i > 100) throw new Error("WebKitWebDriver did not start");
        await sleep(100);
      }
    }
  };
  await start();
  const minibrowser = browserPath("FIRTREE_MINIBROWSER", ["MiniBrowser"],
    ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1", "/usr/lib/aarch64-linux-gnu/webkit2gtk-4.1"]);
  const session = (context) =>
    within(60000, "a new session", new Builder().usingServer(server).withCapabilities({
      browserName: "MiniBrowser",
      "webkitgtk:browserOptions": { binary: minibrowser, args: ["--automation"] },
      pageLoadStrategy: context.pageLoad,
    }).build());
  const openIn = async (context) => {
    // Now and then, under load, the driver never answers a new session: a new driver does.
    const d = await session(context).catch(async () => {
      process.kill(-driver.pid);
      await start();
      return session(context);
    });
    context.session = d;
    const { viewport } = context.options;
    if (viewport) await d.manage().window().setRect(viewport);
    await d.manage().setTimeouts({ script: 300000 });
    const evaluate = async (fn, arg) => {
      const [ok, value] = await within(330000, `a script ${String(fn).slice(0, 80)}`, d.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         Promise.resolve().then(() => (${fn})(arguments[0])).then((v) => done([true, v === undefined ? null : v]),
           (e) => done([false, String(e && e.stack || e)]));`, arg === undefined ? null : arg));
      if (!ok) throw new Error(value);
      return value;
    };
    return {
      engine: "webkit",
      readsConsole: false,
      goto: async (url, { waitUntil } = {}) => {
        if (context.scripts.length && /^http/.test(url)) {
          context.first ||= await firstScripts(url, context.scripts);
          url = context.first.url(url);
        }
        return waitUntil === "commit" ? startLoading(evaluate, url) : within(120000, `a visit to ${url}`, d.get(url));
      },
      readLogs: () => evaluate(() => window.__logs || []),
      addInitScript: async (fn, arg) => context.scripts.push([fn, arg]),
      reload: () => within(120000, "a reload", d.navigate().refresh()),
      goBack: () => within(60000, "a back", d.navigate().back()),
      url: () => within(60000, "the address", d.getCurrentUrl()),
      waitForURL: (url) => pollFor(async () => (await within(60000, "the address", d.getCurrentUrl())) === url, `the address ${url}`),
      evaluate,
      waitForFunction: (fn, arg, options) => pollFor(evaluate, fn, arg, options),
      waitForTimeout: sleep,
      setOffline: async () => {
        throw new Error("WebKitWebDriver has no offline switch");
      },
      screenshot: async ({ path } = {}) => {
        const png = Buffer.from(await d.takeScreenshot(), "base64");
        if (path) writeFileSync(path, png);
        return png;
      },
      keyboard: { press: (key) => d.actions().sendKeys(Key[key.toUpperCase()] ?? key).perform() },
      touchscreen: {
        tap: (x, y) => within(60000, "a tap", d.actions().move({ x: Math.round(x), y: Math.round(y) }).press().release().perform()),
      },
    };
  };
  return {
    // `pageLoad` "none": the driver's commands do not wait for a page's load (WebDriver's
    // page load strategy; the other drivers never wait but in goto and reload).
    newContext: async (options = {}, { pageLoad = "normal" } = {}) =>
      new Context(openIn, async (c) => {
        c.first?.close();
        if (c.session) await within(60000, "the end of a session", c.session.quit());
      }, options, pageLoad),
    close: () => process.kill(-driver.pid),
  };
}

// Chromium on a profile folder of its own, as a phone keeps it between launches, started
// here so that the whole browser can be killed with SIGKILL, as a phone ends it
// (Chromium only: the others' drivers cannot attach to a browser started this way).
export async function launchWithProfile(profile) {
  const sandbox = process.getuid?.() === 0 ? ["--no-sandbox"] : [];
  const proc = spawn(chromiumPath(), [...browserArgs, ...sandbox, "--headless=new", `--user-data-dir=${profile}`,
    "--remote-debugging-port=0", "about:blank"], { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const ws = await new Promise((found, fail) => {
    let err = "";
    proc.stderr.on("data", (d) => {
      err += d;
      const m = /DevTools listening on (ws:\S+)/.exec(err);
      if (m) found(m[1]);
    });
    proc.on("exit", () => fail(new Error(`chromium ended: ${err.slice(-500)}`)));
  });
  const browser = await chromium.connectOverCDP(ws);
  const page = await openPage(browser.contexts()[0]);
  await page.setViewportSize(phone.viewport);
  const gone = new Promise((done) => proc.on("exit", done));
  return {
    page,
    // SIGKILL, or SIGTERM as the system quits a browser (SIGKILL after 10 s if it hangs).
    kill: async (signal = "SIGKILL") => {
      if (proc.exitCode !== null || proc.signalCode !== null) return;
      process.kill(-proc.pid, signal);
      const late = setTimeout(() => process.kill(-proc.pid, "SIGKILL"), 10000);
      await gone;
      clearTimeout(late);
    },
  };
}
