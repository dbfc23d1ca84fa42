// The local server: only regular files inside the site, a 400 for a path no browser
// sends, cache headers by kind, the page's policy, idle clients dropped, and the next
// port when its own is taken.
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { once } from "node:events";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { connect } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { serve } from "./browser.mjs";

let dir, server;
before(async () => {
  dir = mkdtempSync(join(tmpdir(), "firtree-serve-"));
  const folder = join(dir, "site");
  mkdirSync(join(folder, "fonts"), { recursive: true });
  writeFileSync(join(folder, "index.html"), "<!doctype html>");
  writeFileSync(join(folder, "sw.js"), "// worker");
  writeFileSync(join(folder, "glue.0123abcd.js"), "// versioned");
  writeFileSync(join(folder, "fonts", "game.woff2"), "font");
  writeFileSync(join(dir, "secret.txt"), "outside the site");
  symlinkSync(join(dir, "secret.txt"), join(folder, "out.txt"));
  server = await serve({ folder });
});
after(() => {
  server?.close();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

// A raw request line, as a browser would never send it: fetch would mend the path.
async function rawStatus(path) {
  const socket = connect(server.port, "127.0.0.1");
  await once(socket, "connect");
  socket.end(`GET ${path} HTTP/1.0\r\n\r\n`);
  let text = "";
  for await (const chunk of socket) text += chunk;
  return Number(text.split(" ")[1]);
}

test("only regular files inside the site; a path no browser sends is a 400", async () => {
  const cases = [["/", 200], ["/index.html", 200], ["/fonts/game.woff2", 200], ["/fonts/", 404], ["/fonts", 404],
    ["/out.txt", 404], ["/nothing.js", 404], ["/a%00.js", 400], ["/../secret.txt", 400], ["/%2e%2e/secret.txt", 400],
    ["/fonts%5c..%5cindex.html", 400], ["/%ff", 400]];
  for (const [path, status] of cases) assert.equal(await rawStatus(path), status, path);
});

test("versioned files are kept for good; the page and the worker are asked for again; the policy is sent", async () => {
  for (const [path, cache] of [["", "no-cache"], ["sw.js", "no-cache"], ["glue.0123abcd.js", /immutable/]]) {
    const r = await fetch(server.url + path);
    assert.match(r.headers.get("cache-control"), cache instanceof RegExp ? cache : new RegExp(`^${cache}$`), path);
    const csp = r.headers.get("content-security-policy");
    assert.match(csp, /default-src 'self'/);
    assert.doesNotMatch(csp, /'unsafe-eval'/);
    const again = await fetch(server.url + path, { headers: { "if-none-match": r.headers.get("etag") } });
    assert.equal(again.status, 304, path);
  }
});

test("idle clients neither hold threads nor keep others waiting", async () => {
  const idle = [];
  for (let i = 0; i < 100; i++) {
    const s = connect(server.port, "127.0.0.1");
    s.on("error", () => {});
    idle.push(s);
  }
  await Promise.all(idle.map((s) => once(s, "connect")));
  const t = Date.now();
  assert.equal((await fetch(server.url)).status, 200);
  assert.ok(Date.now() - t < 2000, "answered at once");
  for (const s of idle) s.destroy();
});

test("a taken port: the next one, said on the console", async () => {
  const args = ["web/serve.py", dir, "--quiet", "--port", String(server.port)];
  const second = spawn("python3", args, { cwd: join(import.meta.dirname, "..", ".."), stdio: ["ignore", "pipe", "pipe"] });
  const [said] = await once(second.stderr, "data");
  const [url] = await once(second.stdout, "data");
  second.kill();
  assert.match(String(said), new RegExp(`port ${server.port} is taken`));
  assert.notEqual(new URL(String(url)).port, String(server.port));
});
