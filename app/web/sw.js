// The offline copy: every file of the site is cached when this version installs, and served from
// the cache from then on, so the game starts and plays without a network after the first visit.
// Each build has its own version (the build writes it here); a new one replaces the old cache.
'use strict';
var SITE = /*SITE*/ {version: 'dev', files: []};
var CACHE = 'tilefall-' + SITE.version;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Checked with the server, so files the page has just fetched come from the browser's cache.
    return cache.addAll(SITE.files.map(function (file) { return new Request(file, {cache: 'no-cache'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('tilefall-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, {ignoreSearch: true}).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
