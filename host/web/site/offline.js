// Offline play through the service worker (sw.js): registered once the game has started, so it
// never competes with the first download. A new version found in the background waits for the
// next start; the banner's Reload uses it at once, once the last save has reached IndexedDB.
(function () {
  'use strict';
  const banner = document.getElementById('update');
  const reloadButton = document.getElementById('update-button');
  let registration = null;

  function offerUpdate() {
    banner.hidden = false;
  }

  function watchForUpdates() {
    if (registration.waiting && navigator.serviceWorker.controller) offerUpdate();
    registration.addEventListener('updatefound', function () {
      const worker = registration.installing;
      worker.addEventListener('statechange', function () {
        // Installed beside a worker that controls the page: a new version, not the first.
        if (worker.state === 'installed' && navigator.serviceWorker.controller) offerUpdate();
      });
    });
  }

  window.pelagorOffline = {
    register: function () {
      if (!navigator.serviceWorker || registration) return;
      navigator.serviceWorker.register('sw.js').then(function (registered) {
        // A browser told to block workers (the test's) answers with nothing.
        if (!registered) return;
        registration = registered;
        watchForUpdates();
      }).catch(function (error) {
        console.warn('pelagor: no offline play in this browser (' + error + ')');
      });
    },
    // A file fetched before the worker controlled the page (a first visit's language package).
    keep: function (name) {
      if (!navigator.serviceWorker) return;
      navigator.serviceWorker.ready.then(function (ready) {
        if (ready.active) ready.active.postMessage({ type: 'keep', name: name });
      });
    },
    // The page calls this once it is safe to reload.
    onReload: null,
  };

  reloadButton.addEventListener('click', function () {
    reloadButton.disabled = true;
    navigator.serviceWorker.addEventListener('controllerchange', function () { location.reload(); });
    const activate = function () {
      if (registration && registration.waiting) registration.waiting.postMessage({ type: 'activate' });
      else location.reload();
    };
    if (window.pelagorOffline.onReload) window.pelagorOffline.onReload(activate);
    else activate();
  });
})();
