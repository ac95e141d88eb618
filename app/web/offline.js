// The page of the web bundle registers its service worker (sw.js), which keeps the game
// for offline play and fetches a newly published version in the background; the version
// running plays on until the page is loaded again.
(function () {
  'use strict';
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').then(function (registration) {
      // A long session still learns of a new version now and then.
      setInterval(function () { registration.update().catch(function () {}); }, 30 * 60 * 1000);
    }).catch(function (e) { console.warn('offline play is not available: ' + e.message); });
  });
})();
