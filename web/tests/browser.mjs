// Shared by the browser tests: the built site served on 127.0.0.1, Debian's Chromium
// driven by playwright-core, phone contexts, and the game's test hook.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync } from "node:fs";
import { delimiter, dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const site = process.env.FIRTREE_WEB_SITE || join(root, "build-web", "site");

// On any free port, or on `port` (the same origin again, for a new build).
export async function serve({ folder = site, port = 0 } = {}) {
  const args = [join(root, "web", "serve.py"), folder, "--quiet", "--port", String(port)];
  const server = spawn("python3", args, { stdio: ["ignore", "pipe", "inherit"] });
  const [chunk] = await once(server.stdout, "data");
  const url = String(chunk).trim();
  return { url, port: Number(new URL(url).port), close: () => server.kill() };
}

// Chromium from FIRTREE_CHROMIUM, else the first on PATH.
export function chromiumPath() {
  if (process.env.FIRTREE_CHROMIUM) return process.env.FIRTREE_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter))
    for (const name of ["chromium", "chromium-browser"])
      if (existsSync(join(dir, name))) return join(dir, name);
  throw new Error("no chromium on PATH: install it (tools/setup.sh) or set FIRTREE_CHROMIUM");
}

// No background connections: they fail on a closed network.
export const browserArgs = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];

export async function launch() {
  return chromium.launch({ executablePath: chromiumPath(), args: browserArgs });
}

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// A page that records what the browser console says, and whatever the page's
// Content-Security-Policy refused.
export async function openPage(context) {
  const page = await context.newPage();
  page.errors = [];
  page.logs = [];
  await page.addInitScript(() =>
    document.addEventListener("securitypolicyviolation", (e) =>
      console.error(`refused by the page's policy: ${e.violatedDirective} ${e.blockedURI}`)),
  );
  page.on("console", (m) => (m.type() === "error" ? page.errors : page.logs).push(m.text()));
  page.on("pageerror", (e) => page.errors.push(`uncaught: ${e.message}`));
  return page;
}

export async function untilScene(page, scene, timeout = 20000) {
  await page.waitForFunction((s) => window.firtree && firtree.scene() === s, scene, { timeout, polling: 50 });
}

export async function untilView(page, view, timeout = 10000) {
  await page.waitForFunction((v) => window.firtree && firtree.view() === v, view, { timeout, polling: 50 });
}

// A real touch tap where the control bound to `handler` is drawn.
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
