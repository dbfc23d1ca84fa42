// The browser's saves against SIGKILL (or SIGTERM): Chromium on a persistent profile plays
// the touch walkthrough (tests/play/walkthrough.steps) and is killed, whole, at a random
// moment; the next launch reads the store and goes on from it. Counts the stores rolled back
// past a save the game counted done, and the damaged ones. Run by webkills.sh.
//   WEBKILLS (100) kills in all, WEBKILLS_JOBS (3) browsers at once, WEBKILLS_MAX_S (5)
//   seconds of play at most before a kill, WEBKILLS_SIGNAL: SIGKILL (the default) or
//   SIGTERM, the way a system quits a browser. FIRTREE_WEB_SITE: the site (an older build
//   for the figures before: its store in localStorage, a save done when setItem returns).
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve } from "../../web/tests/browser.mjs";
import { act, launchOwn, steps, storedText } from "./webplay.mjs";

const KILLS = Number(process.env.WEBKILLS || 100);
const JOBS = Number(process.env.WEBKILLS_JOBS || 3);
const MAX_S = Number(process.env.WEBKILLS_MAX_S || 5);
const SIGNAL = process.env.WEBKILLS_SIGNAL || "SIGKILL";

// One browser's run of kills on its own profile.
async function worker(id, kills, tally) {
  const profile = mkdtempSync(join(tmpdir(), `firtree-kills-${id}-`));
  // The saves handed over, in order: one text can come again (a new game plays the same
  // states), so a store is checked against the saves from the last one done on.
  const handed = [];
  const stepOf = new Map(); // store text → the walkthrough step after it
  let lastDone = -1; // the place in `handed` of the last save the game counted done
  let launched = 0; // the place in `handed` of the killed launch's first save
  let step = 0;
  try {
    for (let k = 0; k < kills; k++) {
      const b = await launchOwn(profile);
      const waiting = []; // this launch's saves handed over, not yet ended (they end in order)
      await b.page.exposeBinding("__store", (_, kind, text) => {
        if (kind === "handed" || kind === "set") {
          handed.push(text);
          stepOf.set(text, step);
          if (kind === "handed") waiting.push(handed.length - 1);
        }
        if (kind === "set") lastDone = handed.length - 1;
        const ended = kind === "done" || kind === "failed" ? waiting.shift() : undefined;
        if (kind === "done" && ended !== undefined) lastDone = ended;
      });
      await b.page.addInitScript(() => {
        const set = Storage.prototype.setItem; // an older build: done when setItem returns
        Storage.prototype.setItem = function (key, v) {
          set.call(this, key, v);
          if (key === "firtree.store") window.__store("set", v);
        };
      });
      const start = handed.length;
      await b.page.goto(tally.url);
      await b.page.waitForFunction(() => window.firtree && firtree.scene() === "TitleScene", null,
        { timeout: 30000, polling: 50 });
      const text = await storedText(b.page);
      if (k > 0) {
        tally.kills++;
        let ok = true;
        try {
          if (text !== null) JSON.parse(text);
        } catch (e) {
          ok = false;
          tally.damaged++;
        }
        const current = lastDone < 0 || (text !== null && handed.indexOf(text, lastDone) >= 0);
        if (ok && !current) {
          tally.rolledBack++;
          // The killed launch's completed saves behind the store (earlier ones were counted
          // at earlier kills).
          const at = text === null ? -1 : handed.lastIndexOf(text, lastDone);
          tally.lostSaves += Math.max(1, lastDone - Math.max(at, launched - 1));
        }
        if (lastDone >= 0) tally.afterSave++;
      }
      await b.page.evaluate(() => {
        if (typeof FT === "undefined" || !FT.store) return;
        const S = FT.store, write = S.write.bind(S), report = S.report.bind(S);
        S.write = (text, self) => {
          const why = write(text, self);
          if (!why) window.__store("handed", text);
          return why;
        };
        S.report = (self, ok, why) => {
          window.__store(ok ? "done" : "failed", "");
          report(self, ok, why);
        };
      });
      // Go on from the store's step, or a new game once the walkthrough is over.
      step = text !== null && stepOf.has(text) ? stepOf.get(text) : 0;
      launched = start;
      const tap = (h) => act(b.page, ["tap", h]);
      if (step > 0 && step < steps.length) {
        await tap("OnLoadBtn");
      } else {
        step = 0;
        await tap("OnNewGame");
        await tap("PushStartButton");
        await tap("Startbutton");
      }
      const stopAt = Date.now() + Math.random() * MAX_S * 1000;
      const playing = (async () => {
        while (step < steps.length && Date.now() < stopAt) await act(b.page, steps[step++]);
      })();
      await Promise.race([playing.catch(() => {}), new Promise((r) => setTimeout(r, Math.max(0, stopAt - Date.now())))]);
      await b.kill(SIGNAL);
      await playing.catch(() => {});
      tally.done++;
      if (process.env.WEBKILLS_DEBUG) console.log(`  kill ${k}: step ${step}, saves seen ${handed.length}, last done ${lastDone}, view ${text && JSON.parse(text).presentScene}`);
      if (tally.done % 25 === 0) console.log(`  ${tally.done} kills…`);
    }
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

process.on("unhandledRejection", () => {}); // a killed browser leaves its calls unanswered
const server = await serve();
const tally = { url: server.url, kills: 0, done: 0, afterSave: 0, rolledBack: 0, lostSaves: 0, damaged: 0 };
const started = Date.now();
const per = Math.ceil(KILLS / JOBS);
await Promise.all([...Array(JOBS).keys()].map((i) => worker(i, per + 1, tally)));
server.close();
console.log(`${SIGNAL} of the browser at random moments of the touch walkthrough (persistent profile):`);
console.log(`  kills checked: ${tally.kills} (${tally.afterSave} after a completed save), ` +
  `rolled back past a completed save: ${tally.rolledBack} (${tally.lostSaves} completed saves lost), ` +
  `damaged: ${tally.damaged}; ${((Date.now() - started) / 1000).toFixed(0)} s`);
process.exit(tally.rolledBack || tally.damaged ? 1 : 0);
