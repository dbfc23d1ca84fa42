// A slow phone line in front of a server, for any browser: each response starts after the
// round trip and its bytes share one line of `bytesPerSecond`. The browsers' own throttling
// is Chromium's alone. `sent` lists the paths whose bodies went over the line, in order.
// Responses for paths that match `hold` wait until release().
import { request as forward, createServer } from "node:http";
import { once } from "node:events";

export async function slowLine(target, { latency = 150, bytesPerSecond = 200000, hold = null } = {}) {
  const to = new URL(target);
  let release;
  const released = new Promise((done) => (release = done));
  const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
  let lineFreeAt = 0; // when the bytes queued so far have all gone
  const send = async (res, chunk) => {
    const now = Date.now();
    lineFreeAt = Math.max(lineFreeAt, now) + (1000 * chunk.length) / bytesPerSecond;
    await sleep(lineFreeAt - now);
    if (!res.write(chunk)) await once(res, "drain");
  };
  const sent = [];
  const server = createServer((req, res) => {
    const up = forward({ host: to.hostname, port: to.port, path: req.url, method: req.method, headers: req.headers },
      async (answer) => {
        await sleep(latency);
        if (hold?.test(new URL(req.url, to).pathname)) await released;
        res.writeHead(answer.statusCode, answer.headers);
        if (answer.statusCode === 200) sent.push(new URL(req.url, to).pathname);
        try {
          for await (const data of answer)
            for (let at = 0; at < data.length; at += 8192) await send(res, data.subarray(at, at + 8192));
          res.end();
        } catch {
          res.destroy(); // the browser went away, or the server did
        }
      });
    up.on("error", () => res.destroy());
    res.on("close", () => up.destroy());
    req.pipe(up);
  });
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  return { url: `http://127.0.0.1:${server.address().port}/`, sent, release, close: () => {
    release();
    server.close();
    server.closeAllConnections();
  } };
}
