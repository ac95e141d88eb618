
// The service worker of the web bundle (the packaging puts VERSION and FILES above).
// Every file of the game is cached at install under this version's name, and served from
// there first, so the game starts and plays without the network after the first visit.
// A newly published sw.js installs beside the running version and waits; the next load
// of the page switches to it and the old version's cache is dropped.
'use strict';
const CACHE = 'teller-rush-' + VERSION;
const PREFIX = 'teller-rush-';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith(PREFIX) && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// A page loaded again while a new version waits and no other tab plays the old one:
// the new version takes over and the page loads once more, from it.
async function switchToWaiting() {
  const waiting = self.registration.waiting;
  if (!waiting) return null;
  const tabs = await self.clients.matchAll({ type: 'window' });
  if (tabs.length > 1) return null;
  waiting.postMessage('take-over');
  return new Response('', { headers: { 'Refresh': '0', 'Content-Type': 'text/html' } });
}

async function respond(request) {
  const cache = await caches.open(CACHE);
  if (request.mode === 'navigate') {
    const switched = await switchToWaiting();
    if (switched) return switched;
    const page = await cache.match('./', { ignoreSearch: true });
    if (page) return page;
  } else {
    const hit = await cache.match(request);
    if (hit) return hit;
  }
  // Anything else of the site (a script or scene named in the address) is kept once
  // fetched, for the next offline start.
  const response = await fetch(request);
  if (response.ok && response.type === 'basic') cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(respond(request));
});
