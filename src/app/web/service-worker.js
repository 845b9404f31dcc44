// quorvin's service worker: keeps every file of one build, so the game starts with no network
// after its first visit. scripts/web-offline writes it into the build with BUILD filled in: the
// build's content hash and the files it keeps, each with its size and SHA-256.
//
// One build, one cache, named by the build's hash. Installing fetches the whole list, checks
// every file against its hash and only then stores them (nothing is stored when one is missing
// or belongs to another build, and the worker does not install). A new build's worker waits until
// a page that has started its game says "quorvin-take-over" (that page has everything it needs
// loaded, so nothing old and new can meet in it); then it takes over, deletes the caches of every
// other build of ours, and the next start runs the new files. Requests for anything but these
// files go to the network untouched, and the saved progress (IndexedDB) is never touched here.
"use strict";

const BUILD = /*@BUILD@*/ null;

const PREFIX = "quorvin-";
const CACHE = PREFIX + BUILD.hash;
const SCOPE = new URL("./", self.location.href).href;
const PAGE = new URL("index.html", SCOPE).href;
const KEPT = new Map(BUILD.files.map((file) => [new URL(file.path, SCOPE).href, file]));

// The kept file a request asks for, whatever its query ("./?level=3" is the page), else null.
function keptFileOf(request) {
  if (request.method !== "GET") return null;
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  const href = url.href === SCOPE ? PAGE : url.href;
  return KEPT.has(href) ? href : null;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// One file exactly as this build has it. The browser's HTTP cache may answer first; a copy that
// is not this build's is fetched again past it.
async function fetchExact(file) {
  const href = new URL(file.path, SCOPE).href;
  for (const mode of ["default", "reload"]) {
    const response = await fetch(href, { cache: mode });
    if (!response.ok) throw new Error(`${file.path}: ${response.status} ${response.statusText}`);
    const bytes = await response.arrayBuffer();
    if (bytes.byteLength === file.size && (await sha256(bytes)) === file.sha256) {
      return [href, new Response(bytes, { status: 200, statusText: "OK",
                                          headers: response.headers })];
    }
  }
  throw new Error(`${file.path} on the server is not the one of build ${BUILD.hash}`);
}

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    try {
      const files = await Promise.all(BUILD.files.map(fetchExact));
      const cache = await caches.open(CACHE);
      await Promise.all(files.map(([href, response]) => cache.put(href, response)));
    } catch (error) {
      await caches.delete(CACHE);
      console.warn(`[warn] build ${BUILD.hash} not kept for offline play: ${error.message}`);
      throw error;
    }
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "quorvin-take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const href = keptFileOf(event.request);
  if (!href) return;  // not one of ours: the browser fetches it as if there were no worker
  event.respondWith((async () => {
    const kept = await caches.match(href, { cacheName: CACHE });
    return kept ?? fetch(event.request);
  })());
});
