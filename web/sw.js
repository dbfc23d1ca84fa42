// Caches what the game needs on install, so that after one visit the game starts and plays
// with the network off. The build writes the list and the version (web/pack.py). Every file
// but the page and the manifest is named by its content, so the HTTP cache already holds
// what the page has just loaded and the install fetches nothing twice; a new build's install
// takes each file it shares with the build before from that build's cache, and downloads only
// what changed (even where the HTTP cache has lost it).
//
// A new build's worker waits: a page keeps the build it started with, and the title offers
// the new one (the page posts "take over"). The cache of the build before stays, as a page
// of it may still be open.
const CACHE = "firtree-__VERSION__";
const FILES = __FILES__;
const VERSIONED = /\.[0-9a-f]{10}\.[a-z0-9]+$/; // a name with its content's hash

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(FILES.map(async (name) => {
    const kept = VERSIONED.test(name) && (await caches.match(name));
    return kept ? cache.put(name, kept) : cache.add(name);
  }))));
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => {
        const others = keys.filter((k) => k.startsWith("firtree-") && k !== CACHE);
        return Promise.all(others.slice(0, -1).map((k) => caches.delete(k)));
      })
      .then(() => self.clients.claim()),
  );
});

// The page and the manifest from this build's cache; a file named by its content from
// whichever build's cache has it (one name, one content); else the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  const hit = request.mode === "navigate"
    ? caches.open(CACHE).then((cache) => cache.match("./"))
    : VERSIONED.test(url.pathname)
      ? caches.match(request, { ignoreSearch: true })
      : caches.open(CACHE).then((cache) => cache.match(request, { ignoreSearch: true }));
  event.respondWith(hit.then((found) => found || fetch(request)));
});
