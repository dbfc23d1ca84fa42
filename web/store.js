// The game's save store in the page: its two generations in IndexedDB, where a save counts
// as done only once its transaction has completed (durability "strict": on disk, not in a
// cache a killed browser loses). One tab plays at a time (a Web Lock); a second tab says so
// and offers to play there instead. An older version's store in localStorage is taken over
// once. Loaded after glue.js, before the module: the game starts only once the store is
// read.
"use strict";

FT.store = {
  LOCK: "firtree.store",
  DB: "firtree",
  OLD_KEYS: ["firtree.store", "firtree.store.bak"], // an older version's localStorage store
  db: null,
  main: null, // the texts as loaded, null for none
  backup: null,
  refused: "", // why the browser's storage cannot be used, "" while it can
  current: null, // the store as the writes handed over leave it
  committed: null, // the store as the last completed write left it
  pending: 0,
  queued: [], // saves handed over whose transactions have not started yet
  startAsked: false,
  settled: [],
  done: 0, // saves whose transaction completed (for the tests and the bench)
  lastDone: null,
  lost: false, // another tab took the game over: this one never writes again
  persistAsked: false,
  release: null,
  opening: null, // the database opening again after it was cleared

  // The game's language of the moment; before the game runs, the one it starts in.
  ja() {
    const now = typeof Module !== "undefined" && Module._web_japanese ? Module._web_japanese() : -1;
    return now === -1 ? /^ja\b/i.test(navigator.language || "") : now === 1;
  },

  // One IndexedDB request as a promise.
  request(r) {
    return new Promise((ok, fail) => {
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
  },

  async open() {
    const r = indexedDB.open(FT.store.DB, 1);
    r.onupgradeneeded = () => r.result.createObjectStore("store");
    const db = await FT.store.request(r);
    // The player cleared the site's data (or the browser closed the database): the store
    // is empty now, and the next save after the database opens again writes it afresh.
    db.onversionchange = () => {
      db.close();
      FT.store.reopen(db);
    };
    db.onclose = () => FT.store.reopen(db);
    return db;
  },

  reopen(db) {
    const S = FT.store;
    if (S.db !== db) return;
    S.db = null;
    S.current = S.committed = null;
    S.reconnect();
  },

  // Opens the database again; a save meanwhile, or after a failed try, tries once more.
  reconnect() {
    const S = FT.store;
    if (S.opening) return;
    S.opening = S.open()
      .then(
        (fresh) => (S.db = fresh),
        (e) => console.error(`cannot open the browser's storage again: ${e}`),
      )
      .finally(() => (S.opening = null));
  },

  // Writes `entries` (key → text) in one transaction; resolves once it is on disk.
  put(entries) {
    const tx = FT.store.db.transaction("store", "readwrite", { durability: "strict" });
    const os = tx.objectStore("store");
    for (const [key, text] of Object.entries(entries)) os.put(text, key);
    const done = new Promise((ok, fail) => {
      tx.oncomplete = () => ok();
      tx.onabort = () => fail(tx.error || new DOMException("aborted", "AbortError"));
    });
    // Committed now, not when this task ends: a page going away (begun in its pagehide)
    // would otherwise drop the transaction with it.
    tx.commit?.();
    return done;
  },

  async load() {
    const S = FT.store;
    try {
      S.db = await S.open();
      const tx = S.db.transaction("store", "readonly");
      const os = tx.objectStore("store");
      const [main, backup] = await Promise.all(["main", "backup"].map((k) => S.request(os.get(k))));
      const text = (v) => (v === undefined || v === null ? null : typeof v === "string" ? v : String(v));
      S.main = text(main);
      S.backup = text(backup);
    } catch (e) {
      S.refused = String(e);
      return;
    }
    if (S.main === null && S.backup === null) await S.takeOver();
    S.current = S.committed = S.main;
  },

  // An older version kept its store in localStorage, which a killed browser can roll back:
  // moved into IndexedDB once, then removed from there.
  async takeOver() {
    const S = FT.store;
    let old;
    try {
      old = S.OLD_KEYS.map((k) => localStorage.getItem(k));
    } catch (e) {
      return;
    }
    if (old[0] === null && old[1] === null) return;
    [S.main, S.backup] = old;
    const entries = {};
    if (old[0] !== null) entries.main = old[0];
    if (old[1] !== null) entries.backup = old[1];
    try {
      await S.put(entries);
    } catch (e) {
      console.error(`cannot take over the saved game from localStorage yet (${e}): it stays there`);
      return;
    }
    for (const k of S.OLD_KEYS) localStorage.removeItem(k);
    console.log("the saved game of an older version was taken over from localStorage");
  },

  // The store as the module reads it: [kind, text] with kind 0 ok, 1 absent, 2 unreadable.
  read(backup) {
    const S = FT.store;
    if (S.refused) return [2, S.refused];
    const text = backup ? S.backup : S.main;
    return text === null ? [1, ""] : [0, text];
  },

  // A save from the module: "" once handed over, else why not. Its transaction starts
  // when the module says (start); its end reaches the module through
  // web_store_written(self, ok, why).
  write(text, self) {
    const S = FT.store;
    if (S.lost) return "the game is played in another tab";
    if (S.refused) return S.refused;
    if (!S.db) {
      S.reconnect();
      return "the browser's storage was cleared";
    }
    const backup = S.current;
    S.queued.push({ text, self, entries: backup === null ? { main: text } : { main: text, backup } });
    S.current = text;
    S.pending++;
    return "";
  },

  // Starts the transactions of the saves handed over, in their order: at once (the page
  // going away), or in a task after the frame is painted, so that the answer to a tap is
  // on screen before its save costs anything.
  start(now) {
    const S = FT.store;
    if (now) {
      S.startAsked = false;
      for (const save of S.queued.splice(0)) S.begin(save);
    } else if (S.queued.length && !S.startAsked) {
      S.startAsked = true;
      S.afterPaint.port2.postMessage(0);
    }
  },

  begin({ text, self, entries }) {
    const S = FT.store;
    let written;
    if (S.lost) written = Promise.reject("the game is played in another tab");
    else if (!S.db) {
      S.reconnect();
      written = Promise.reject("the browser's storage was cleared");
    } else {
      try {
        written = S.put(entries);
      } catch (e) {
        written = Promise.reject(e);
      }
    }
    written.then(
      () => {
        S.committed = text;
        S.done++;
        S.lastDone = text;
        if (text.includes('"presentScene"')) S.persist();
        S.report(self, 1, "");
      },
      (e) => {
        // Nothing of this save reached the disk: the next one goes over the last good store.
        S.current = S.committed;
        S.report(self, 0, String(e));
      },
    );
  },

  report(self, ok, why) {
    FT.store.pending--;
    Module.ccall("web_store_written", null, ["number", "number", "string"], [self, ok, why]);
    FT.wake();
    if (FT.store.pending === 0) for (const done of FT.store.settled.splice(0)) done();
  },

  // A damaged store moves aside, as the desktop keeps its ".damaged" file.
  setAside() {
    const S = FT.store;
    if (S.lost) return "the game is played in another tab";
    if (!S.db) return S.refused || "no storage";
    try {
      S.put({ damaged: S.main }).catch((e) => console.error(`cannot keep the damaged store aside: ${e}`));
    } catch (e) {
      return String(e);
    }
    S.current = S.committed = null;
    return "";
  },

  // Once the store holds a game (not only settings), the browser is asked not to evict it.
  persist() {
    const S = FT.store;
    if (S.persistAsked || !navigator.storage || !navigator.storage.persist) return;
    S.persistAsked = true;
    navigator.storage.persist().catch(() => {});
  },

  whenSettled() {
    return FT.store.pending === 0 ? Promise.resolve() : new Promise((done) => FT.store.settled.push(done));
  },

  // ---- one tab at a time ----

  // Resolves once this tab holds the lock: at once, or once the player chose to play here.
  async lock() {
    const S = FT.store;
    if (!navigator.locks) return;
    if (await S.take({ ifAvailable: true })) return;
    // A reload of this very tab: the old page lets go of the lock in a moment.
    const wait = new AbortController();
    setTimeout(() => wait.abort(), 1500);
    if (await S.take({ signal: wait.signal }).catch(() => false)) return;
    await S.askToPlayHere();
  },

  // Asks for the lock; true once held, false when not available (or aborted).
  take(options) {
    const S = FT.store;
    return new Promise((answer, fail) => {
      const held = navigator.locks.request(S.LOCK, options, (lock) => {
        if (!lock) return answer(false);
        answer(true);
        S.listen();
        return new Promise((release) => (S.release = release));
      });
      // Rejected when aborted before it was held, or when another tab stole it later.
      held.catch((e) => (S.release ? S.lose() : fail(e)));
    });
  },

  // The second tab: the game is open elsewhere; "play here" makes the other tab save and
  // stop, then plays here.
  askToPlayHere() {
    const S = FT.store;
    const ja = S.ja();
    return new Promise((go) => {
      const panel = S.panel(
        ja ? "このゲームは別のタブで開いています" : "The game is open in another tab",
        ja ? "ここで遊ぶ" : "Play here",
        async () => {
          panel.button.disabled = true;
          const play = () => {
            panel.remove();
            go();
          };
          new BroadcastChannel(S.LOCK).postMessage("yield");
          // A tab that cannot answer (frozen) loses the lock after a while.
          const queued = new AbortController();
          const slow = setTimeout(() => {
            queued.abort();
            S.take({ steal: true }).then(play);
          }, 5000);
          if (!(await S.take({ signal: queued.signal }).catch(() => false))) return;
          clearTimeout(slow);
          play();
        },
      );
    });
  },

  // The tab that holds the lock: asked by another to let go, it saves, stops and says so.
  listen() {
    const S = FT.store;
    const channel = new BroadcastChannel(S.LOCK);
    channel.onmessage = async (e) => {
      if (e.data !== "yield" || S.lost) return;
      channel.close();
      if (Module._web_visible) Module._web_visible(0); // pauses: the game saves and stops
      await S.whenSettled();
      S.lose();
    };
  },

  lose() {
    const S = FT.store;
    if (S.lost) return;
    S.lost = true;
    if (Module._web_visible) Module._web_visible(0);
    if (S.release) S.release();
    const ja = S.ja();
    S.panel(ja ? "ゲームは別のタブで続いています" : "The game went on in another tab", ja ? "ここで遊ぶ" : "Play here",
      () => location.reload());
  },

  // A message over the page with one button; texts only, never markup.
  panel(message, label, onClick) {
    const panel = document.createElement("div");
    panel.id = "store-panel";
    panel.style.cssText =
      "position:fixed;inset:0;z-index:10;display:flex;flex-direction:column;align-items:center;" +
      "justify-content:center;gap:24px;padding:24px;background:#000;color:#fff;" +
      "font:18px/1.5 system-ui,sans-serif;text-align:center;";
    const text = document.createElement("p");
    text.textContent = message;
    const button = document.createElement("button");
    button.type = "button";
    button.textContent = label;
    button.style.cssText = "font:inherit;padding:12px 32px;border-radius:24px;border:0;background:#fff;color:#000;";
    button.addEventListener("click", onClick);
    panel.append(text, button);
    panel.button = button;
    document.body.append(panel);
    return panel;
  },
};

FT.store.afterPaint = new MessageChannel();
FT.store.afterPaint.port1.onmessage = () => FT.store.startAsked && FT.store.start(true);

// A tab that lost the game stays stopped: being shown again does not wake it.
for (const type of ["visibilitychange", "pageshow"])
  window.addEventListener(type, (e) => FT.store.lost && e.stopImmediatePropagation(), true);

// Play scripts in the page (?play) bring their own stores.
if (!new URLSearchParams(location.search).has("play"))
  Module.preRun.push(() => {
    Module.addRunDependency("store");
    FT.store
      .lock()
      .then(() => FT.store.load())
      .catch((e) => (FT.store.refused = String(e)))
      .finally(() => Module.removeRunDependency("store"));
  });
